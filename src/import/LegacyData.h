#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zevra::import {

// What was read from an Access file: the tables asked for, as the reader
// process delivered them. Values are null (no value), bool, qint64 (whole
// numbers), double (other numbers; a date-time column holds days since
// 30 December 1899, the fraction being the time of day) or QString.
struct LegacyColumn
{
    QString name;
    // The reader's kind: "bool", "byte", "int16", "int32", "money", "float",
    // "double", "datetime", "text", "memo" or "unsupported".
    QString kind;
    int size = 0;   // characters for text, bytes otherwise
};

struct LegacyTable
{
    QString name;
    QList<LegacyColumn> columns;
    QList<QVariantList> rows;   // one value per column, in the file's order
    qint64 declaredRows = -1;   // what the file's table definition claims; -1: unknown

    // Index of a column by name without regard to letter case (as Jet names
    // them), or -1.
    int columnIndex(const QString &column) const;
};

struct LegacyFile
{
    QString path;
    int jetVersion = 0;
    QStringList tableNames;   // every user table of the file
    QStringList queryNames;   // its stored queries
    QList<LegacyTable> tables;
    // Texts that were not valid in the file's code page (the reader replaced
    // the bad bytes with U+FFFD).
    struct TextWarning { QString table; QString column; qint64 row; };
    QList<TextWarning> textWarnings;

    const LegacyTable *table(const QString &name) const;
};

} // namespace zevra::import
