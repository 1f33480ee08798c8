#include "TestDatabase.h"

#include <QProcess>

#include "auth/PasswordHash.h"
#include "data/ChangeLog.h"
#include "data/ServerRoles.h"
#include "data/Dialect.h"
#include "data/Transaction.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QtTest>

namespace zevra::test {

namespace {

QAtomicInt serial;

// Which build of the program a template was made by: its libraries' sizes and
// times, so that a server kept up across a rebuild gets a template of the new schema.
QString buildFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QDir libraries(QStringLiteral(ZEVRA_BINARY_DIR "/src"));
    for (const QFileInfo &library : libraries.entryInfoList({QStringLiteral("libzevra_*.a")}, QDir::Files, QDir::Name))
        hash.addData(QStringLiteral("%1 %2 %3\n").arg(library.fileName()).arg(library.size()).arg(library.lastModified().toMSecsSinceEpoch()).toUtf8());
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// The database every test database with the schema is copied from: made once
// per server and build (under an advisory lock, as the tests run in parallel),
// since CREATE DATABASE … TEMPLATE copies it in a fraction of the time that
// creating the schema takes. Built under another name and renamed when done,
// so that no test copies one half made.
QString schemaTemplate(const QString &admin)
{
    static const QString name = QStringLiteral("zt_template_") + buildFingerprint();
    static bool ready = false;
    if (ready)
        return name;
    auto server = data::Database::open(admin);
    server->exec(QStringLiteral("SELECT pg_advisory_lock(872301)"));
    const bool there = server->exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).next();
    if (!there) {
        const QString building = name + QStringLiteral("_building");
        server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
        server->exec(QStringLiteral("CREATE DATABASE %1").arg(building));
        {
            QUrl url(admin);
            url.setPath(u'/' + building);
            auto database = data::Database::open(url.toString());
            data::Transaction transaction(*database);
            database->createSchema();
            transaction.commit();
        }
        server->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
    }
    server->exec(QStringLiteral("SELECT pg_advisory_unlock(872301)"));
    ready = true;
    return name;
}

} // namespace

TestDatabase::Engine TestDatabase::engineFromEnvironment()
{
    return qEnvironmentVariable("ZEVRA_TEST_ENGINE") == u"postgresql" ? Engine::Postgres : Engine::Sqlite;
}

bool TestDatabase::postgresAvailable() { return !qEnvironmentVariable("ZEVRA_TEST_POSTGRES").isEmpty(); }

TestDatabase::TestDatabase(Engine engine, bool withSchema) : m_engine(engine)
{
    if (engine == Engine::Sqlite) {
        m_location = m_dir.filePath(QStringLiteral("base.db"));
        m_db = data::Database::open(m_location, data::Database::OpenMode::CreateFile);
    } else {
        const QString admin = qEnvironmentVariable("ZEVRA_TEST_POSTGRES");
        if (admin.isEmpty())
            throw Error(QStringLiteral("ZEVRA_TEST_POSTGRES is not set: run the tests through scripts/test.sh"));
        m_serverDatabase = QStringLiteral("zt_%1_%2_%3").arg(QCoreApplication::applicationPid()).arg(serial.fetchAndAddRelaxed(1))
                               .arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        {
            const QString from = withSchema ? QStringLiteral(" TEMPLATE ") + schemaTemplate(admin) : QString();
            auto server = data::Database::open(admin);
            server->exec(QStringLiteral("CREATE DATABASE %1%2").arg(m_serverDatabase, from));
        }
        QUrl url(admin);
        url.setPath(u'/' + m_serverDatabase);
        m_location = url.toString();
        m_db = data::Database::open(m_location);
    }
    if (withSchema && engine == Engine::Sqlite) {
        data::Transaction transaction(*m_db);
        m_db->createSchema();
        transaction.commit();
    }
}

TestDatabase::~TestDatabase()
{
    m_db.reset();
    if (!m_serverDatabase.isEmpty()) {
        try {
            auto server = data::Database::open(qEnvironmentVariable("ZEVRA_TEST_POSTGRES"));
            server->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        } catch (...) {
        }
    }
}

std::unique_ptr<data::Database> TestDatabase::openAnother() const { return data::Database::open(m_location); }

void TestDatabase::exec(const QString &sql, const QVariantList &values) { m_db->exec(sql, values); }

void TestDatabase::execAsAnotherProgram(const QString &sql)
{
    if (isPostgres())
        openAnother()->exec(sql);
    else
        execOnSqliteFile(m_location, sql);
}

int TestDatabase::runEngineClient(const QString &sql) const
{
    QProcess p;
    if (isPostgres())
        p.start(QStringLiteral("psql"), {QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), m_location,
                                         QStringLiteral("-c"), sql});
    else
        p.start(QStringLiteral("sqlite3"), {m_location, sql});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

QString TestDatabase::serverRole() const { return isPostgres() ? QUrl(m_location).userName() : QString(); }

QString TestDatabase::loggedAs(const QString &programLogin) const
{
    if (!isPostgres() || programLogin == serverRole())
        return programLogin;
    return QStringLiteral("db:") + serverRole();
}

QString TestDatabase::makeServerClerk(const QString &role)
{
    const QString quoted = data::Dialect::quoteIdentifier(role);
    // Roles are the server's, shared by the tests running at once: whichever makes it first.
    exec(QStringLiteral("DO $do$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $do$")
             .arg(quoted));
    // The clerk is one of the program's logins too, an administrator: the
    // server's policies and the data layer both ask the roles table.
    exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) SELECT ?, '-' WHERE NOT EXISTS (SELECT 1 FROM users WHERE user_name = ?)"), {role, role});
    exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) SELECT ?, 'admin' WHERE NOT EXISTS (SELECT 1 FROM user_role WHERE ur_login = ?)"),
         {role, role});
    exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(quoted));
    exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(quoted));
    exec(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(quoted));
    for (const QString &function : data::ServerRoles::serverFunctions())
        exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(function, quoted));
    data::ChangeLog::revokeServerLogWrites(*m_db);
    return role;
}

std::unique_ptr<data::Database> TestDatabase::openAsClerk(const QString &login)
{
    if (!isPostgres()) {
        auto clerk = openAnother();
        clerk->setLogin(login);
        return clerk;
    }
    QUrl url(m_location);
    url.setUserName(makeServerClerk(login));
    return data::Database::open(url.toString(), data::Database::OpenMode::Existing, {login});
}

void execOnSqliteFile(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("another-program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

void TestDatabase::dropTable(const QString &table)
{
    if (isPostgres()) {
        exec(QStringLiteral("DROP TABLE %1 CASCADE").arg(table));
        return;
    }
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    exec(QStringLiteral("DROP TABLE %1").arg(table));
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = m_db->exec(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

static QVariant dateValue(const QDate &d)
{
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType(QMetaType::QString));
}

void TestDatabase::addEmployee(int tabN, const QString &surname, const QString &name, const QString &patronymic,
                               const QDate &begin, const QDate &end)
{
    exec(QStringLiteral("INSERT INTO works (tab_N, f_rab, name_rab, o_rab, data_begin, data_end) VALUES (?, ?, ?, ?, ?, ?)"),
         {tabN, surname, name, patronymic, dateValue(begin), dateValue(end)});
}

void TestDatabase::addReason(int id, const QString &name)
{
    exec(QStringLiteral("INSERT INTO reason (id_nevih, name_nevih) VALUES (?, ?)"), {id, name});
}

void TestDatabase::addAbsence(int tabN, const QDate &date, int reason, int hours)
{
    exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (?, ?, ?, ?)"),
         {tabN, dateValue(date), reason, hours});
}

void TestDatabase::setPeriod(const QDate &date)
{
    exec(QStringLiteral("DELETE FROM data_per"));
    exec(QStringLiteral("INSERT INTO data_per (Data) VALUES (?)"), {dateValue(date)});
}

void TestDatabase::addUser(const QString &login, const QString &password)
{
    exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, ?)"), {login, auth::hashPassword(password)});
    // As a login is added while nobody has given roles: an administrator (on a
    // database of a version with roles; a second row of one login, as an older one holds, shares the first's).
    const bool hasRoles = scalar(isPostgres() ? QStringLiteral("SELECT to_regclass('user_role') IS NOT NULL")
                                              : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'user_role'"))
                              .toBool();
    if (hasRoles)
        exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) SELECT ?, 'admin' WHERE NOT EXISTS "
                            "(SELECT 1 FROM user_role WHERE ur_login = ?)"),
             {login, login});
}

} // namespace zevra::test
