#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace zevra::data {

class Database;

// A table whose every insert, update and delete leaves one row in change_log,
// its title and the key that names a row there as Schema has them.
struct AuditedTable
{
    const char *name;
    // The column holding the employee a change concerns, for the log's filter.
    const char *employeeColumn = nullptr;
    // A column logged only as whether it changed (a password hash), never its value.
    const char *secretColumn = nullptr;

    QString nameText() const { return QString::fromLatin1(name); }
    // What the clerk calls it in the log's window and the command's output.
    QString titleText() const;
    // The columns that name a row in the log, in order; none: a one-row table.
    QStringList keyColumns() const;
};

// Which rows of the log to show: each empty member lets every row through.
struct ChangeLogFilter
{
    QDate from;
    QDate to;
    QString login;
    QString table;
    std::optional<int> employee;
};

// The change log. The engine writes it in the statement that makes the change,
// so a change and its log row commit or fail together and no path of ours can
// skip it: on PostgreSQL permanent triggers running as the log's owner, which
// record the server's own name of the session's role (with "db:" unless the
// program's login is that very name); on SQLite triggers of each of our
// connections (TEMP), so that the sqlite3 tool and older programs write as
// before, unlogged, with the program's login written in, and each row chained
// to the one before (LogChain).
class ChangeLog
{
public:
    // Every table the log covers; a table joins the log by a line here (and
    // an upgrade step calling installTriggers on databases already upgraded).
    static const QList<AuditedTable> &auditedTables();
    static const AuditedTable *findAudited(QStringView table);

    // The upgrade step: the log and the closed months, their triggers and indexes.
    static void createTables(Database &db);
    // The server's triggers that log one table (PostgreSQL; SQLite's are per connection).
    static void installTriggers(Database &db, const AuditedTable &table);
    // On a server, one table's logging function: run as the log's owner.
    static void writeServerLogFunction(Database &db, const AuditedTable &table);
    // The upgrade step that keeps the log from being forged: on SQLite its
    // rows chained (LogChain), on a server written only through its owner's
    // functions, under the server's own name of the role, and no other role
    // left a right to write it.
    static void protect(Database &db);
    // On a server: takes every right to write the log from every role but its owner.
    static void revokeServerLogWrites(Database &db);
    // The functions those triggers and the closed months' rule run on the
    // server, as DROP takes them: a restore replaces them with the backup's.
    static QStringList serverFunctions();

    // For each new or renewed connection: its login, and on SQLite its logging triggers.
    static void prepareConnection(const Database &db);

    // A bulk load into an empty table (the demo data), inside one transaction:
    // the row-by-row logging of its inserts is set aside while the rows go in,
    // then every row of the table is logged as inserted by one statement.
    static void pauseInsertLogging(const Database &db, const AuditedTable &table);
    static void logEveryRowInserted(const Database &db, const AuditedTable &table);

    // The log's rows for the filter, newest first, as `SELECT` text with :name
    // parameters and their values, for a query object or Database::exec.
    struct Query
    {
        QString sql;
        QList<QPair<QString, QVariant>> parameters;
    };
    static Query select(const Database &db, const ChangeLogFilter &filter);

    // A moment of the log (UTC text) as the clerk's local time, "2026-11-03 14:05:09".
    static QString localTime(const QString &utc);
    // The same as the windows show a moment: "03.11.2026 14:05:09".
    static QString shownTime(const QString &utc);

    // "cli:root": the login of a command run by that system user.
    static QString commandLineLogin();
    // What the clerk calls a table and an operation in the log's window and the command's output.
    static QString tableTitle(const QString &table);
    // Each row of the log's JSON as "name: value" lines, in the table's column
    // order, dates as ДД.ММ.РРРР; with `db`, a number that names a row of
    // another table (a reason, a day's kind, a code's column) shows its name too.
    static QString valuesText(const QString &table, const QString &json, const Database *db = nullptr);
    static QString operationTitle(const QString &operation);
};

} // namespace zevra::data
