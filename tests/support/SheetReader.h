#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace zevra::test {

// A cell of a saved table as a spreadsheet program reads it back.
struct SheetCell
{
    enum class Type { Empty, Text, Number, Date };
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
    QList<QList<SheetCell>> rows;

    // Reads the file; a reader that fails fails the calling test through qFatal.
    static Sheet read(const QString &fileName);
};

} // namespace zevra::test
