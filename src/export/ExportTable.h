#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zevra::exports {

// One row of a table as a spreadsheet receives it. A cell holds text
// (QString), a number (int, qint64, double), a date (QDate) or nothing (an
// invalid QVariant). A total row is set apart (bold in a workbook).
struct ExportRow
{
    QVariantList cells;
    bool total = false;
};

// What a report shows as one table: the sheet's name, a heading per column,
// the rows in the report's order, and how the sheet prints and is used.
struct ExportTable
{
    QString name;
    QStringList headers;
    QList<ExportRow> rows;
    bool landscape = false; // A4 across, as the report prints
    int nameColumns = 0;    // the first columns, naming the employee: on every printed page
    bool dataTable = false; // a table with an autofilter and no total rows: what a pivot takes
    bool pieChart = false;  // a pie chart of the second column by the first, beside the rows
    // Where the report's own pages break, so that the sheet prints on as many
    // pages: the rows (from 0, below the heading) a printed page begins with,
    // and the columns a page across begins with.
    QList<int> pageRows;
    QList<int> pageColumns;

    void addRow(QVariantList cells, bool total = false) { rows.push_back({std::move(cells), total}); }
};

// Takes a row of the sheet of that index; rows come in each sheet's order.
using RowSink = std::function<void(int sheet, const ExportRow &row)>;

// A report as a workbook: its title and period, printed above every page and
// kept in the workbook's properties, and its sheets, the first of them the
// data a CSV file holds. A large report makes its rows as they are written
// (`fill`), so that memory holds one at a time, not the whole report.
struct ExportBook
{
    QString title;
    QString period; // "з 01.01.2026 по 31.12.2026"
    QList<ExportTable> sheets;
    // Hands the rows not held in the sheets to the sink; made to run once.
    std::function<void(const RowSink &)> fill;
    // Sets the sheets' pageRows and pageColumns as the report's pages break:
    // the report laid out once more, which only a printed workbook needs.
    std::function<void(QList<ExportTable> &sheets)> paging;

    // Every row: those the sheets hold, then those `fill` makes.
    void forEachRow(const RowSink &sink) const;
    // The book with all its rows held in its sheets.
    ExportBook held() const;
};

} // namespace zevra::exports
