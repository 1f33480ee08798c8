#pragma once

#include "data/Dialect.h"
#include "base/Errors.h"
#include "base/Platform.h"
#include "data/Field.h"
#include "data/SchemaUpgrade.h"
#include "data/Session.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace zevra::data {

class PreparedStatement;
class Transaction;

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
    // The database named by "--database" or ZEVRA_DATABASE; empty when neither names one.
    static QString namedLocation(const QString &commandLineValue);
    static bool isServerUrl(const QString &location);
    // A password in a server address, as user:password@ or ?password=, which
    // would end up wherever the address is shown or kept.
    static bool holdsPassword(const QUrl &url);
    // `location` fit for the screen: a server address without a password or
    // its parameters, whatever was typed.
    static QString shownLocation(const QString &location);
    // Throws DatabaseError unless `location` is a postgresql:// address that
    // names a database on a server.
    static void checkServerAddress(const QString &location);

    // Throws DatabaseError with a Ukrainian message that tells what to do.
    static std::unique_ptr<Database> open(const QString &location, OpenMode mode = OpenMode::Existing, Session session = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QSqlDatabase connection() const;
    const Dialect &dialect() const { return m_dialect; }
    // Where the data is, fit for a message (a URL never holds a password).
    const QString &location() const { return m_location; }

    // Who the changes made through this connection are logged as: the signed-in
    // clerk, "cli:root" for a command. A connection opened again keeps it.
    void setLogin(const QString &login);
    const QString &login() const { return m_login; }
    // The session this connection was opened for (its login as set since).
    Session session() const { return {m_login, m_observer, m_locale}; }
    const QLocale &locale() const { return m_locale; }

    // How long a statement waits for another user's lock before it reports
    // the database busy: SQLite's busy timeout, PostgreSQL's lock_timeout.
    static constexpr int busyTimeoutMs = 5000;

    // The journal a SQLite file is kept in on a file system of `kind`: the
    // write-ahead log ("wal") on a local disk, where a reader reads its own
    // snapshot while writers go on; the rollback journal ("delete") on a
    // network file system, where the log's shared-memory index cannot be
    // shared between machines and WAL is unsafe.
    static QString journalModeFor(platform::FileSystemKind kind);
    // Whether a read transaction left open keeps other programs' writes
    // waiting: SQLite in the rollback journal, whose readers' lock a commit
    // must wait for. Such a reader reads a long report in short transactions.
    bool readersHoldOffWriters() const;
    // The server's version as a number (150004 for 15.4), asked once per
    // connection; 0 for a SQLite file.
    int serverVersion() const;

    // Runs one statement with positional values; throws a translated DatabaseError.
    // A server connection found lost is reported, and the next statement opens it
    // again; a select is run once more at once on the new connection, a write
    // never is (the user's typing stays in the window to post again).
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}, const QString &table = {}) const;

    // A server may have been restarted while the program sat unused: before a
    // write on a connection unused this long (or one the driver has closed), a
    // round trip checks it, and a dead one is replaced first, without a word.
    static constexpr std::chrono::milliseconds idleBeforeWriteCheck{30000};
    // For tests, which cannot wait that long.
    void setIdleBeforeWriteCheck(std::chrono::milliseconds idle) { m_idleBeforeWriteCheck = idle; }

    bool hasTable(const QString &name) const;
    bool hasZevraTables() const;
    // Creates the tables and the Now_works view at the newest schema version;
    // run it inside the caller's transaction.
    void createSchema();
    // What opening did to bring an older database up to the newest schema.
    const SchemaUpgradeReport &upgradeReport() const { return m_upgradeReport; }

    // Write: on SQLite the transaction takes the write lock at once (BEGIN
    // IMMEDIATE), for a read-then-write that another program must not interleave.
    enum class Lock { Deferred, Write };
    void transaction(Lock lock = Lock::Deferred);
    // Refuses, rolling back, a transaction a joined Transaction guard gave up on.
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Who sees this connection's statements from now on (Session::observer);
    // none by default. Code that runs one statement many times (a bulk load,
    // a detail query) does it through a PreparedStatement, which the observer
    // sees as well.
    using StatementObserver = data::StatementObserver;
    void setStatementObserver(StatementObserver observer) { m_observer = std::move(observer); }

    // An engine error as a clerk should read it: Ukrainian first, the engine's
    // text beneath. `operation` is "insert", "update", "delete" or empty.
    DatabaseError translate(const QSqlError &error, const QString &table = {}, const QString &operation = {}) const;

private:
    friend class BulkInsert;
    friend class LogChainLoad;
    friend class PreparedStatement;
    friend class Transaction;

    Database(const QString &connectionName, const QString &location, Dialect dialect, Session session);
    void configure() const;
    void setJournalMode() const;
    void observeStatement(const QString &sql, const QVariantList &values = {}) const;
    // Whether anyone sees the statements: a bulk load then gives them its values too.
    bool isObserved() const { return bool(m_observer); }
    bool run(QSqlQuery &query, const QString &sql, const QVariantList &values) const;
    // One statement under the rules of exec(): `attempt` runs it on the
    // connection as it is now, and on failure returns false with the error.
    using Attempt = std::function<bool(QSqlError &error)>;
    void execute(const QString &sql, const QVariantList &values, const QString &table, const Attempt &attempt) const;
    // Opens a lost server connection again; throws while that cannot be done.
    void ensureConnected() const;
    // Before a write outside a transaction: a connection that may be dead is
    // checked, and opened again if it is, while nothing has been sent.
    void ensureAliveForWrite() const;
    void noteStatementDone() const { m_sinceLastStatement.start(); }

    QString m_connectionName;
    QString m_location;
    Dialect m_dialect;
    QString m_login;
    StatementObserver m_observer;
    QLocale m_locale;

    mutable bool m_lost = false;
    mutable std::optional<int> m_serverVersion;
    mutable QElapsedTimer m_sinceLastStatement;
    std::chrono::milliseconds m_idleBeforeWriteCheck = idleBeforeWriteCheck;
    bool m_inTransaction = false;
    SchemaUpgradeReport m_upgradeReport;
    // Set by a Transaction guard that joined the open transaction and ended without its commit.
    bool m_transactionAbandoned = false;
    // Statements prepared on this connection, which a new connection does not know.
    // Shared, so that a statement ending after its Database (a window's query) finds it gone.
    std::shared_ptr<QSet<PreparedStatement *>> m_statements = std::make_shared<QSet<PreparedStatement *>>();
};

} // namespace zevra::data
