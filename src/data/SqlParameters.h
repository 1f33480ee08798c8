#pragma once

#include <QString>
#include <QStringList>

namespace zevra::data {

// A query text with ":name" parameters, rewritten to positional "?" marks.
// Names are matched without regard to letter case; a name may occur twice.
struct ParsedSql
{
    QString sql;             // with "?" in place of each parameter
    QStringList occurrences; // the parameter name of each "?", lower case, in order
    QStringList names;       // distinct names as first written
};

// Skips quoted texts, quoted identifiers, "--" and "/* */" comments and PostgreSQL "::" casts.
ParsedSql parseParameters(const QString &sql);

// "?, ?, ?": `count` positional marks, for a list of values ("IN (…)").
QString valueMarks(qsizetype count);
// "(?,?),(?,?)": the rows of a multi-row INSERT's VALUES, `columns` marks each.
QString rowsOfMarks(int columns, int rows);

} // namespace zevra::data
