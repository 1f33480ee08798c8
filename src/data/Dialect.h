#pragma once

#include <QString>
#include <QVariant>

class QSqlDatabase;

namespace zevra::data {

enum class FieldType;

// What differs between the engines: the row identity, null-safe comparison,
// how a date-time column is selected and written.
class Dialect
{
public:
    enum class Engine { Sqlite, Postgres };

    explicit Dialect(Engine engine) : m_engine(engine) {}

    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::Sqlite; }

    // A hidden column that identifies the row a table object read.
    QString rowIdExpression() const;
    // "rowid = ?" or its PostgreSQL form; the value is what rowIdExpression returned.
    QString rowIdPredicate() const;
    // "col IS ?" for optimistic checks, true also when both are null.
    QString nullSafeEquals(const QString &column) const;
    // How a column is selected so that its value reads the same on both engines
    // (PostgreSQL timestamps come back as text "YYYY-MM-DD HH:MM:SS").
    QString selectColumn(const QString &column, FieldType type) const;
    // The same for a column a report only reads, never compares back: the
    // timestamp's own text on PostgreSQL ("YYYY-MM-DD HH:MM:SS", a fraction of
    // a second after a point), which costs the server nothing more than the
    // timestamp, and which the field reads as it reads SQLite's, with no local
    // time made of each value. Named after the column, without its table.
    QString readColumn(const QString &column, FieldType type) const;
    // The day of a stored date-time, whatever its time of day, as an expression
    // that compares and counts alike for every time on that day.
    QString dayOf(const QString &column) const;
    // An ORDER BY term that puts empty values first on both engines, as SQLite does.
    QString ascending(const QString &column, bool nullable) const;
    // What a select inside a write transaction ends with to hold the rows it
    // read until the commit, so that two clerks' writes that depend on them run
    // one after the other: nothing on SQLite, whose write transaction holds the
    // whole file. Kept rows may still be referred to, not deleted; held rows
    // wait for the other's commit.
    enum class RowLock { Kept, Held };
    QString rowLock(RowLock lock) const;
    // The value to bind for a date-time on this engine.
    QVariant dateTimeToDb(const QDateTime &value) const;

    static QString quoteIdentifier(const QString &name);
    // A text as an SQL literal, for statements of our own (triggers) that take no values.
    static QString quoteText(const QString &text);

private:
    Engine m_engine;
};

} // namespace zevra::data
