#pragma once

#include "data/Database.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

// Skips the running test where it is meant for PostgreSQL but no test server is
// there (run outside scripts/test.sh). A macro: QSKIP ends only its own function.
#define ZEVRA_SKIP_WITHOUT_SERVER()                                                                        \
    do {                                                                                                   \
        if (zevra::test::TestDatabase::engineFromEnvironment() == zevra::test::TestDatabase::Engine::Postgres \
            && !zevra::test::TestDatabase::postgresAvailable())                                            \
            QSKIP("no PostgreSQL server: run through scripts/test.sh");                                   \
    } while (false)

namespace zevra::test {

// A fresh Zevra database for one test: a temporary SQLite file, or a new
// database on the PostgreSQL server that scripts/test.sh starts (its URL in
// ZEVRA_TEST_POSTGRES), copied from a template with the schema that the first
// test of a run makes. Which engine comes from ZEVRA_TEST_ENGINE unless given.
class TestDatabase
{
public:
    enum class Engine { Sqlite, Postgres };
    static Engine engineFromEnvironment();
    // Whether the PostgreSQL server is there; tests of it QSKIP otherwise.
    static bool postgresAvailable();

    explicit TestDatabase(bool withSchema = true) : TestDatabase(engineFromEnvironment(), withSchema) {}
    TestDatabase(Engine engine, bool withSchema = true);
    ~TestDatabase();

    Engine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == Engine::Postgres; }
    // A path (SQLite) or URL (PostgreSQL) that Database::open takes.
    const QString &location() const { return m_location; }
    // The temporary directory of this test (SQLite's file lives in it).
    QString dir() const { return m_dir.path(); }
    data::Database &db() { return *m_db; }
    std::unique_ptr<data::Database> openAnother() const;

    // A connection of a clerk who signed in as `login`: on a server, as a
    // server role of that name (made here, a plain role with a clerk's rights
    // on the tables: no owner, the log only to read), which the log then
    // records as the clerk; on SQLite another connection with that login.
    std::unique_ptr<data::Database> openAsClerk(const QString &login);
    // What the log records for a change made through the test's own
    // connection with that program login: on a server, its role ("db:zevra")
    // unless the login is the role's own name.
    QString loggedAs(const QString &programLogin) const;
    // The test's own server role (the tables' owner); empty on SQLite.
    QString serverRole() const;
    // Makes the server role of a clerk as openAsClerk does, and returns its name.
    QString makeServerClerk(const QString &role);

    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Runs a statement as another program would: on SQLite through a connection
    // of its own, which carries none of our connection's logging triggers (a
    // column they name cannot be dropped under them).
    void execAsAnotherProgram(const QString &sql);
    // Runs a statement through the engine's own client, sqlite3 or psql, in a
    // process of its own: its exit code, -1 when it crashed or hung.
    int runEngineClient(const QString &sql) const;
    // Drops a table even where other tables refer to it, their rows left as
    // they are: a database an older program or a careless hand left behind.
    void dropTable(const QString &table);

    // Fixture rows; dates as QDate (null: no value).
    void addEmployee(int tabN, const QString &surname, const QString &name = QStringLiteral("Іван"),
                     const QString &patronymic = QStringLiteral("Петрович"), const QDate &begin = QDate(2020, 1, 15),
                     const QDate &end = QDate());
    void addReason(int id, const QString &name);
    void addAbsence(int tabN, const QDate &date, int reason, int hours);
    void setPeriod(const QDate &date);
    void addUser(const QString &login, const QString &password);

private:
    Engine m_engine;
    QTemporaryDir m_dir;
    QString m_location;
    QString m_serverDatabase;
    std::unique_ptr<data::Database> m_db;
};

// The same for a SQLite file with no TestDatabase around it.
void execOnSqliteFile(const QString &file, const QString &sql);

} // namespace zevra::test
