#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace zevra::exports {

// A worksheet laid out as a printed form rather than as a table: cells at
// their places, merged ranges, column widths, the rows of a heading that
// repeats on each printed page, panes frozen below it, and a print area on
// A4 landscape, one page wide. A value is text, a number or nothing, as in
// ExportRow; a QDate is written as a date.
struct FormSheet
{
    enum class Style {
        Plain,
        Bold,
        Title,   // larger and bold
        Heading, // bold, centred, wrapped, framed
        Cell,     // centred, framed
        NameCell, // left, framed
        SmallCell,       // centred, framed, shrunk to the cell's width (a day of several codes)
        VerticalHeading, // a heading written upwards, wrapped: a narrow column's long name
        DateCell,        // a date, centred, framed
        Caption,         // small and centred: what a line above it is for
    };
    static constexpr int styleCount = int(Style::Caption) + 1;
    struct Cell
    {
        int row = 0;
        int column = 0;
        QVariant value;
        Style style = Style::Plain;
    };
    struct Merge
    {
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
        QVariant value;
        Style style = Style::Plain;
    };

    QString name;
    QList<double> columnWidths; // characters, from the first column
    QList<Cell> cells;
    QList<Merge> merges;
    // Rows of their own height, in points, by row: the headings that wrap.
    QList<std::pair<int, double>> rowHeights;
    int headingFirstRow = -1; // the rows printed again at the top of each page; -1: none
    int headingLastRow = -1;
    int frozenRows = 0;
    int frozenColumns = 0;
    int lastRow = 0; // the print area's last row and column
    int lastColumn = 0;

    void add(int row, int column, QVariant value, Style style = Style::Plain) { cells.push_back({row, column, std::move(value), style}); }
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn, QVariant value, Style style = Style::Plain)
    {
        merges.push_back({firstRow, firstColumn, lastRow, lastColumn, std::move(value), style});
    }
};

} // namespace zevra::exports
