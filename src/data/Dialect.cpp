#include "data/Dialect.h"

#include "data/Field.h"

#include <QDateTime>

namespace zevra::data {

QString Dialect::rowIdExpression() const
{
    // ctid changes when the row is updated, which the optimistic check wants anyway:
    // an update by another user makes our stale identity match nothing.
    return isSqlite() ? QStringLiteral("rowid") : QStringLiteral("ctid::text");
}

QString Dialect::rowIdPredicate() const
{
    return isSqlite() ? QStringLiteral("rowid = ?") : QStringLiteral("ctid = CAST(? AS tid)");
}

QString Dialect::nullSafeEquals(const QString &column) const
{
    return isSqlite() ? column + QStringLiteral(" IS ?") : column + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

QString Dialect::selectColumn(const QString &column, FieldType type) const
{
    if (!isSqlite() && type == FieldType::DateTime)
        return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS') AS %1").arg(column);
    return column;
}

QString Dialect::readColumn(const QString &column, FieldType type) const
{
    if (isSqlite() || type != FieldType::DateTime)
        return column;
    return QStringLiteral("CAST(%1 AS text) AS %2").arg(column, column.section(u'.', -1));
}

QString Dialect::dayOf(const QString &column) const
{
    // SQLite holds the ISO text: its first ten characters are the day.
    return isSqlite() ? QStringLiteral("substr(%1, 1, 10)").arg(column) : QStringLiteral("CAST(%1 AS date)").arg(column);
}

QString Dialect::ascending(const QString &column, bool nullable) const
{
    // PostgreSQL puts nulls last; a column that holds none keeps its index's order.
    return nullable && !isSqlite() ? column + QStringLiteral(" NULLS FIRST") : column;
}

QString Dialect::rowLock(RowLock lock) const
{
    if (isSqlite())
        return {};
    return lock == RowLock::Kept ? QStringLiteral(" FOR KEY SHARE") : QStringLiteral(" FOR NO KEY UPDATE");
}

QVariant Dialect::dateTimeToDb(const QDateTime &value) const
{
    if (!value.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    // Text on both engines: SQLite compares it as text, PostgreSQL casts it to timestamp.
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Dialect::quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString Dialect::quoteText(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

} // namespace zevra::data
