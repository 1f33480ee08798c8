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
// orientation, the heading row and the employee's columns on every page, the
// title and period above and "Сторінка N з M" below; one page wide, or, where
// the report's own pages break (ExportTable::pageRows, pageColumns), broken
// at the same rows and columns at one scale that fits every page. The author
// is «Зевра»; a report's title and period are the workbook's too.
//
// The rows go to a temporary file as they are written (libxlsxwriter's
// constant memory), so a sheet's rows and cells are written top to bottom,
// and memory holds one row whatever the size of the workbook. A workbook with
// a chart keeps its cells instead: the chart carries a copy of its figures.
class XlsxWorkbook
{
public:
    enum class Cells { Streamed, Kept };

    explicit XlsxWorkbook(Cells cells = Cells::Streamed);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    // The title and period printed above the pages of the sheets added after,
    // kept as the workbook's title and subject, its author «Зевра». Once, before the sheets.
    void setReport(const QString &title, const QString &period);
    // A sheet of the table's heading and the rows it holds; returns its index.
    int addSheet(const ExportTable &table);
    // One more row at the foot of a sheet of addSheet.
    void addRow(int sheet, const ExportRow &row);
    // A sheet of the form's cells; returns its index.
    int addFormSheet(const FormSheet &form);
    // More cells of a form sheet, on rows below those written before; the
    // print area grows to the part's lastRow and lastColumn.
    void addFormPart(int sheet, const FormSheet &part);
    // Writes the workbook; it appears whole or not at all. Throws
    // zevra::Error. The workbook is finished after it, saved or not.
    void save(const QString &fileName);

    // A workbook of the report's sheets; returns the rows of the first.
    static int write(const ExportBook &book, const QString &fileName);

private:
    struct Book;
    std::unique_ptr<Book> m_book;
};

} // namespace zevra::exports
