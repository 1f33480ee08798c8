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

// What a report shows as one table: the sheet's name, a heading per column
// and the rows in the report's order.
struct ExportTable
{
    QString name;
    QStringList headers;
    QList<ExportRow> rows;

    void addRow(QVariantList cells, bool total = false) { rows.push_back({std::move(cells), total}); }
};

} // namespace zevra::exports
