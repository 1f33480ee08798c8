// The roles enforced by PostgreSQL itself: after the administrator's `user
// sync`, psql connected as a timekeeper's own server role sees and changes
// only the rows of the timekeeper's units, and may neither touch the change
// log's rows, nor the roles, nor disable a trigger; the program connected as
// that role signs in only as that login.
#include "TestDatabase.h"

#include "base/Errors.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/ServerRoles.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {

struct PsqlRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class TestServerRoles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;
    // Server roles are the cluster's, shared by the tests running at once: names of this run's own.
    QString timekeeper;
    QString viewer;

    QString urlAs(const QString &role) const
    {
        QString url = t->location();
        const qsizetype at = url.indexOf(u'@');
        return QStringLiteral("postgresql://") + role + url.mid(at);
    }
    PsqlRun psqlAs(const QString &role, const QString &sql) const
    {
        QProcess p;
        p.start(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                                         urlAs(role), QStringLiteral("-c"), sql});
        PsqlRun run;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = p.exitCode();
        run.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        run.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return run;
    }
    void addLogin(const QString &login, const QString &role, const QString &unit)
    {
        t->exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, '-')"), {login});
        t->exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) VALUES (?, ?)"), {login, role});
        t->exec(QStringLiteral("INSERT INTO role_unit (ru_login, ru_unit) VALUES (?, ?)"), {login, unit});
    }

private Q_SLOTS:
    void init()
    {
        if (!TestDatabase::postgresAvailable())
            QSKIP("no PostgreSQL server: run through scripts/test.sh");
        t = std::make_unique<TestDatabase>(TestDatabase::Engine::Postgres);
        const QString run = QString::number(QRandomGenerator::global()->generate(), 36);
        timekeeper = QStringLiteral("tk_") + run;
        viewer = QStringLiteral("vw_") + run;
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц1', 'Цех'), ('ОФ', 'Офіс')"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (1, '2026-01-01', 'Ц1'), (2, '2026-01-01', 'ОФ')"));
        t->addReason(1, QStringLiteral("Хвороба"));
        t->addAbsence(1, QDate(2026, 3, 2), 1, 8);
        t->addAbsence(2, QDate(2026, 3, 2), 1, 8);
        t->exec(QStringLiteral("INSERT INTO leave_plan (lp_tab_N, lp_kind, lp_from, lp_to) SELECT tab, min(lk_id), '2026-07-01', '2026-07-24' "
                               "FROM leave_kind, (VALUES (1), (2)) AS e(tab) GROUP BY tab"));
        t->exec(QStringLiteral("INSERT INTO leave_opening (lo_tab_N, lo_kind, lo_date, lo_left) SELECT tab, min(lk_id), '2026-01-01', 5 "
                               "FROM leave_kind, (VALUES (1), (2)) AS e(tab) GROUP BY tab"));
        t->exec(QStringLiteral("INSERT INTO leave_right (lr_kind, lr_tab_N, lr_unit, lr_from, lr_days) SELECT min(lk_id), tab, unit, '2026-01-01', 3 "
                               "FROM leave_kind, (VALUES (1, NULL), (2, NULL), (NULL, 'ОФ')) AS e(tab, unit) GROUP BY tab, unit"));
        addLogin(timekeeper, QStringLiteral("timekeeper"), QStringLiteral("Ц1"));
        addLogin(viewer, QStringLiteral("viewer"), QStringLiteral("Ц1"));
        // The administrator's action, as the database's owner.
        const QStringList done = data::ServerRoles::apply(t->db());
        QVERIFY2(done.join(u'\n').contains(timekeeper), qPrintable(done.join(u'\n')));
    }
    void cleanup()
    {
        if (!t)
            return;
        QStringList roles{timekeeper, viewer, timekeeper + QStringLiteral("_owner")};
        for (data::Role role : data::Access::roles())
            roles << data::ServerRoles::groupRole(t->db(), role);
        t.reset();
        // The server's roles outlive the test's database: dropped once it is gone.
        auto server = data::Database::open(qEnvironmentVariable("ZEVRA_TEST_POSTGRES"));
        for (const QString &role : roles)
            server->exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    }

    void timekeeperSeesOnlyTheirUnit_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("answer");
        QTest::newRow("another unit's absences") << "SELECT count(*) FROM tabel WHERE tabel_tab_N = 2" << "0";
        QTest::newRow("own unit's absences") << "SELECT count(*) FROM tabel" << "1";
        QTest::newRow("employees") << "SELECT string_agg(tab_N::text, ',') FROM works" << "1";
        QTest::newRow("employees in work") << "SELECT string_agg(tab_N::text, ',') FROM Now_works" << "1";
        QTest::newRow("HR records") << "SELECT string_agg(rec_tab_N::text, ',') FROM employee_record" << "1";
        QTest::newRow("leave schedule") << "SELECT string_agg(lp_tab_N::text, ',') FROM leave_plan" << "1";
        QTest::newRow("opening leave balances") << "SELECT string_agg(lo_tab_N::text, ',') FROM leave_opening" << "1";
        QTest::newRow("leave rights: own employee's and a unit's") << "SELECT count(*) FROM leave_right WHERE lr_tab_N IS DISTINCT FROM 2" << "2";
        QTest::newRow("leave rights of another unit's employee") << "SELECT count(*) FROM leave_right WHERE lr_tab_N = 2" << "0";
        QTest::newRow("logins' passwords") << "SELECT count(*) FROM users" << "1";
        QTest::newRow("update of another unit's") << "UPDATE tabel SET tabel_hour = 1 WHERE tabel_tab_N = 2" << "UPDATE 0";
        QTest::newRow("delete of another unit's") << "DELETE FROM tabel WHERE tabel_tab_N = 2" << "DELETE 0";
    }
    void timekeeperSeesOnlyTheirUnit()
    {
        QFETCH(QString, sql);
        QFETCH(QString, answer);
        const PsqlRun run = psqlAs(timekeeper, sql);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, answer);
        // The other unit's absence is there as it was.
        QCOMPARE(t->scalar(QStringLiteral("SELECT tabel_hour FROM tabel WHERE tabel_tab_N = 2")).toInt(), 8);
    }

    void refusedOutsideTheirRights_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        const QString denied = QStringLiteral("permission denied");
        QTest::newRow("absence of another unit") << "timekeeper" << "INSERT INTO tabel VALUES (2, '2026-03-03', 1, 8)"
                                                 << "row-level security";
        QTest::newRow("own absence moved to another unit")
            << "timekeeper" << "UPDATE tabel SET tabel_tab_N = 2, tabel_data = '2026-03-04' WHERE tabel_tab_N = 1" << "row-level security";
        QTest::newRow("a book") << "timekeeper" << "INSERT INTO reason VALUES (9, 'Інше')" << denied;
        QTest::newRow("an employee") << "timekeeper" << "UPDATE works SET f_rab = 'Х'" << denied;
        QTest::newRow("closing a month") << "timekeeper" << "INSERT INTO closed_months VALUES ('2026-03-01')" << denied;
        QTest::newRow("own role raised") << "timekeeper" << "UPDATE user_role SET ur_role = 'admin'" << denied;
        QTest::newRow("another unit given") << "timekeeper" << "INSERT INTO role_unit VALUES (current_user, 'ОФ')" << denied;
        QTest::newRow("log deleted") << "timekeeper" << "DELETE FROM change_log" << denied;
        QTest::newRow("log changed") << "timekeeper" << "UPDATE change_log SET login = 'admin'" << denied;
        QTest::newRow("log emptied") << "timekeeper" << "TRUNCATE change_log" << denied;
        QTest::newRow("trigger disabled") << "timekeeper" << "ALTER TABLE tabel DISABLE TRIGGER ALL" << "must be owner";
        QTest::newRow("policy dropped") << "timekeeper" << "ALTER TABLE tabel DISABLE ROW LEVEL SECURITY" << "must be owner";
        QTest::newRow("table of one's own") << "timekeeper" << "CREATE TABLE mine (x int)" << denied;
        QTest::newRow("viewer's absence") << "viewer" << "INSERT INTO tabel VALUES (1, '2026-03-03', 1, 8)" << denied;
    }
    void refusedOutsideTheirRights()
    {
        QFETCH(QString, role);
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        const auto counts = [&] {
            return t->scalar(QStringLiteral("SELECT (SELECT count(*) FROM tabel) || '/' || (SELECT count(*) FROM change_log) || '/' || "
                                            "(SELECT count(*) FROM reason) || '/' || (SELECT string_agg(ur_role, ',' ORDER BY ur_login) "
                                            "FROM user_role) || '/' || (SELECT count(*) FROM role_unit)"))
                .toString();
        };
        const QString before = counts();
        const PsqlRun run = psqlAs(role == u"viewer" ? viewer : timekeeper, sql);
        QVERIFY2(run.exitCode != 0, qPrintable(run.out));
        QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
        QCOMPARE(counts(), before);
    }

    // What the timekeeper may do, the server lets through, and logs.
    void timekeeperRecordsTheirUnit()
    {
        const qint64 logged = t->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toLongLong();
        const PsqlRun run = psqlAs(timekeeper, QStringLiteral("INSERT INTO tabel VALUES (1, '2026-03-03', 1, 8)"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 1")).toInt(), 2);
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM change_log")).toLongLong(), logged + 1);
    }

    // The program on the timekeeper's own connection: the login confirms the
    // server's role, and another login is refused on it.
    void programSignsInAsTheServerRole()
    {
        auto db = data::Database::open(urlAs(timekeeper), data::Database::OpenMode::Existing);
        data::Access::checkSignIn(*db, timekeeper);
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::Access::checkSignIn(*db, viewer));
        // A command on it acts as the timekeeper, not as the file's owner.
        QCOMPARE(data::Access::grantOf(*db).role, data::Role::Timekeeper);
        // And on the owner's connection, a timekeeper may not sign in at all.
        QVERIFY_THROWS_EXCEPTION(data::AccessDenied, data::Access::checkSignIn(t->db(), timekeeper));
    }

    // A login whose server role could pass the policies is never made a clerk's.
    void ownerIsNoClerk()
    {
        const QString owner = timekeeper + QStringLiteral("_owner");
        t->exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(owner));
        t->exec(QStringLiteral("CREATE TABLE owned (x integer)"));
        t->exec(QStringLiteral("ALTER TABLE owned OWNER TO \"%1\"").arg(owner));
        addLogin(owner, QStringLiteral("timekeeper"), QStringLiteral("Ц1"));
        try {
            data::ServerRoles::apply(t->db());
            QFAIL("the owner of a table was made a timekeeper");
        } catch (const data::AccessDenied &refusal) {
            QVERIFY2(refusal.message().contains(QStringLiteral("володіє таблицями")), qPrintable(refusal.message()));
        }
        t->exec(QStringLiteral("DROP TABLE owned"));
    }
};

QTEST_MAIN(TestServerRoles)
#include "tst_serverroles.moc"
