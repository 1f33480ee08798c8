#pragma once

#include "export/ExportTable.h"
#include "export/FormSheet.h"

#include <QString>
#include <memory>

namespace zevra::exports {

// An Excel workbook (.xlsx) of tables, one sheet each, made by libxlsxwriter:
// a heading row in bold, frozen above the rows; numbers as number cells,
// dates as date cells shown dd.mm.yyyy, total rows in bold, columns as wide
// as their texts. Each sheet prints as a report does: A4 in the report's
// orientation, one page wide, the heading row and the employee's columns on
// every page, the title and period above and "Сторінка N з M" below. The
// author is «Зевра»; a report's title and period are the workbook's too.
class XlsxWorkbook
{
public:
    XlsxWorkbook();
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // The title and period printed above the pages of the sheets added after,
    // kept as the workbook's title and subject, its author «Зевра». Once, before the sheets.
    void setReport(const QString &title, const QString &period);
    void addSheet(const ExportTable &table);
    void addFormSheet(const FormSheet &form);
    // Writes the workbook; it appears whole or not at all. Throws
    // zevra::Error. The workbook is finished after it, saved or not.
    void save(const QString &fileName);

    // A workbook of the report's sheets.
    static void write(const ExportBook &book, const QString &fileName);
    // A one-sheet workbook of `form`.
    static void write(const FormSheet &form, const QString &fileName);

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

} // namespace zevra::exports
