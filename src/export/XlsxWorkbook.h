#pragma once

#include "export/ExportTable.h"

#include <QString>
#include <memory>

namespace zevra::exports {

// An Excel workbook (.xlsx) of tables, one sheet each, made by libxlsxwriter:
// a heading row in bold, frozen above the rows; numbers as number cells,
// dates as date cells shown dd.mm.yyyy, total rows in bold, columns as wide
// as their texts.
class XlsxWorkbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    void addSheet(const ExportTable &table);
    // Writes the workbook; it appears whole or not at all. Throws
    // zevra::Error. The workbook is finished after it, saved or not.
    void save(const QString &fileName);

    // A one-sheet workbook of `table`.
    static void write(const ExportTable &table, const QString &fileName);

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

} // namespace zevra::exports
