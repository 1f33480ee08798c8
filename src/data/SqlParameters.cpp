#include "data/SqlParameters.h"

namespace zevra::data {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

} // namespace

QString valueMarks(qsizetype count) { return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", ")); }

QString rowsOfMarks(int columns, int rows)
{
    const QString one = u'(' + QStringList(columns, QStringLiteral("?")).join(u',') + u')';
    return QStringList(rows, one).join(u',');
}

ParsedSql parseParameters(const QString &sql)
{
    ParsedSql parsed;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            parsed.sql += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? n : end;
            parsed.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            // Up to the first "*/", as SQLite reads it (PostgreSQL would nest a "/*" inside);
            // an unclosed comment runs to the end, for the engine to refuse.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            parsed.sql += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            parsed.sql += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNamePart(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            parsed.occurrences << name.toLower();
            bool known = false;
            for (const QString &existing : std::as_const(parsed.names))
                known = known || existing.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                parsed.names << name;
            parsed.sql += u'?';
            i = j;
        } else {
            parsed.sql += c;
            ++i;
        }
    }
    return parsed;
}

} // namespace zevra::data
