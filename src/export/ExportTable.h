#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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

    void addRow(QVariantList cells, bool total = false) { rows.push_back({std::move(cells), total}); }
};

// A report as a workbook: its title and period, printed above every page and
// kept in the workbook's properties, and its sheets, the first of them the
// data a CSV file holds.
struct ExportBook
{
    QString title;
    QString period; // "з 01.01.2026 по 31.12.2026"
    QList<ExportTable> sheets;
};

} // namespace zevra::exports
