#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zevra::test {

// A cell of a saved table as a spreadsheet program reads it back.
struct SheetCell
{
    enum class Type { Empty, Text, Number, Date, Formula };
    Type type = Type::Empty;
    QVariant value; // QString, double or QDate
    bool bold = false;

    QString text() const { return value.toString(); }
};

// What an .xlsx or .csv file holds, read by Debian's Python (openpyxl for a
// workbook, the csv module for CSV), not by the program's own code.
struct Sheet
{
    bool byteOrderMark = false;
    QString delimiter;
    QString name;
    QStringList sheets; // a workbook's, in order
    QList<QList<SheetCell>> rows;
    // A workbook's page and view: as openpyxl reads them.
    struct Setup
    {
        QStringList merged; // "A1:C1", sorted
        QString freeze;     // the top left cell of the unfrozen panes
        QString orientation;
        int paper = 0;      // 9: A4
        bool fitToPage = false;
        int fitToWidth = 1;
        int fitToHeight = 1; // 0: as many pages as it takes
        QString printArea;
        QString printTitleRows;
        QString printTitleColumns;
        QString header; // left|centre|right, with the workbook's codes (&P, &N)
        QString footer;
        QStringList tables; // the ranges of the sheet's tables
        int scale = 100;    // percent, when not fitted to the page
        QString pageOrder;  // "overThenDown": across first
        QList<int> rowBreaks;    // the last sheet row of each page but the last, from 1
        QList<int> columnBreaks; // the last column of each page across but the last, from 1
        QMap<int, double> rowHeights; // points, of the rows of their own height, by row from 1
    } setup;
    // A workbook's document properties.
    struct Properties
    {
        QString title;
        QString author;
        QString subject;
    } properties;

    const SheetCell &cell(int row, int column) const;

    // Reads the file (in a workbook the sheet named, else the first); a
    // reader that fails fails the calling test through qFatal.
    static Sheet read(const QString &fileName, const QString &sheetName = {});
};

} // namespace zevra::test
