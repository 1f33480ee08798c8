#pragma once

#include "data/Dialect.h"
#include "data/Errors.h"
#include "data/Field.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace zevra::data {

// One connection to a Zevra database: the SQLite file (default base.db in the
// working directory) or a PostgreSQL server named by a postgresql:// URL.
// A server password never passes through here: libpq finds it in its password
// file, service file or PGPASSWORD.
class Database
{
public:
    enum class OpenMode { Existing, CreateFile };

    // "--database" beats ZEVRA_DATABASE, which beats base.db.
    static QString defaultLocation(const QString &commandLineValue = {});
    static bool isServerUrl(const QString &location);

    // Throws DatabaseError with a Ukrainian message that tells what to do.
    static std::unique_ptr<Database> open(const QString &location, OpenMode mode = OpenMode::Existing);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QSqlDatabase connection() const;
    const Dialect &dialect() const { return m_dialect; }
    // Where the data is, fit for a message (a URL never holds a password).
    const QString &location() const { return m_location; }

    // How long a statement waits for another user's lock before it reports
    // the database busy: SQLite's busy timeout, PostgreSQL's lock_timeout.
    static constexpr int busyTimeoutMs = 5000;

    // Runs one statement with positional values; throws a translated DatabaseError.
    // A server connection found lost is reported, and the next statement opens it
    // again; a select is run once more at once on the new connection, a write
    // never is (the user's typing stays in the window to post again).
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}, const QString &table = {}) const;

    bool hasTable(const QString &name) const;
    bool hasZevraTables() const;
    // Creates the tables and the Now_works view; run it inside the caller's transaction.
    void createSchema();

    void transaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Sees every statement any Database of this process sends, with its values,
    // just before the engine runs it, connection set-up and transactions included.
    // The benchmarks replay what one operation sent through the engine's own
    // command-line client, to measure what the engine alone needs. None by default.
    using StatementObserver = std::function<void(const Database &, const QString &sql, const QVariantList &values)>;
    static void setStatementObserver(StatementObserver observer);
    // For code that runs a prepared QSqlQuery of its own (a bulk load), so that
    // the observer sees its statements too.
    void observeStatement(const QString &sql, const QVariantList &values = {}) const;

    // An engine error as a clerk should read it: Ukrainian first, the engine's
    // text beneath. `operation` is "insert", "update", "delete" or empty.
    DatabaseError translate(const QSqlError &error, const QString &table = {}, const QString &operation = {}) const;

private:
    Database(const QString &connectionName, const QString &location, Dialect dialect);
    void configure() const;
    bool run(QSqlQuery &query, const QString &sql, const QVariantList &values) const;
    // Opens a lost server connection again; throws while that cannot be done.
    void ensureConnected() const;

    QString m_connectionName;
    QString m_location;
    Dialect m_dialect;
    mutable bool m_lost = false;
    bool m_inTransaction = false;
};

} // namespace zevra::data
