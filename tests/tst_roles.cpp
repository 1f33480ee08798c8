// zevra-test: both-engines
// Who may do what, without a window: each role against each kind of action,
// through the same data-layer and application paths the windows and the
// command line take (a row posted by TableObject, the month's close, a login
// added, a unit's report); a refusal names the role and leaves nothing written.
#include "TestDatabase.h"

#include "app/AbsenceRangeEntry.h"
#include "app/Logins.h"
#include "app/ReportCatalogue.h"
#include "app/WorkingUnit.h"
#include "base/Errors.h"
#include "data/Access.h"
#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/TableObject.h"

#include <QSqlQuery>
#include <QtTest>

using namespace zevra;
using zevra::data::Role;
using zevra::test::TestDatabase;

namespace {

const QDate workingMonth(2026, 3, 1);

// A table's rows as its grid holds them, open.
std::unique_ptr<data::TableObject> openRows(data::Database &db, const QString &table)
{
    auto rows = std::make_unique<data::TableObject>(&db);
    rows->setTableName(table);
    for (const data::SchemaColumn &column : data::Schema::table(table).columns)
        rows->addField(column);
    rows->open();
    return rows;
}

// A row of a table as a clerk types it into its grid, then posted.
void postRow(data::Database &db, const QString &table, const QStringList &typed)
{
    const auto rows = openRows(db, table);
    rows->append();
    for (const QString &assignment : typed)
        rows->fieldByName(assignment.section(u'=', 0, 0))->setAsString(assignment.section(u'=', 1));
    rows->post();
}

QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestRoles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    void addUnit(const QString &code, const QString &parent = {})
    {
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name, unit_parent) VALUES (?, ?, ?)"),
                {code, QStringLiteral("Підрозділ ") + code, parent.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(parent)});
    }
    void addRecord(int tabN, const QString &unit)
    {
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit) VALUES (?, '2026-01-01', ?)"), {tabN, unit});
    }
    void giveRole(const QString &login, const QString &role, const QStringList &units = {})
    {
        // No password's hash: nobody signs in here, and the hash takes its time on purpose.
        t->exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES (?, '-')"), {login});
        t->exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) VALUES (?, ?)"), {login, role});
        for (const QString &unit : units)
            t->exec(QStringLiteral("INSERT INTO role_unit (ru_login, ru_unit) VALUES (?, ?)"), {login, unit});
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        // A shop with a section under it, and an office apart.
        addUnit(QStringLiteral("Ц1"));
        addUnit(QStringLiteral("Д1"), QStringLiteral("Ц1"));
        addUnit(QStringLiteral("ОФ"));
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        addRecord(1, QStringLiteral("Д1"));
        addRecord(2, QStringLiteral("ОФ"));
        t->addReason(1, QStringLiteral("Хвороба"));
        t->setPeriod(workingMonth);
        giveRole(QStringLiteral("адмін"), QStringLiteral("admin"));
        giveRole(QStringLiteral("кадри"), QStringLiteral("hr"));
        giveRole(QStringLiteral("табель"), QStringLiteral("timekeeper"), {QStringLiteral("Ц1")});
        giveRole(QStringLiteral("гляд"), QStringLiteral("viewer"), {QStringLiteral("Ц1")});
    }
    void cleanup() { t.reset(); }

    void roleAgainstAction_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal"); // empty: allowed

        const QString books = QStringLiteral("не дозволяє змінювати довідники");
        const QString months = QStringLiteral("не дозволяє закривати й відкривати місяці");
        const QString users = QStringLiteral("не дозволяє керувати користувачами та їхніми ролями");
        const QString employees = QStringLiteral("не дозволяє змінювати працівників");
        const QString otherUnit = QStringLiteral("лише своїх підрозділів (надано: Ц1), а підрозділ «ОФ» до них не належить");
        const QString otherEmployee = QStringLiteral("лише працівників своїх підрозділів (Ц1), а працівник №2 на ");
        const QString noRecording = QStringLiteral("Роль «перегляд» не дозволяє записувати невиходи");
        const struct
        {
            const char *action;
            QString admin, hr, timekeeper, viewer;
        } table[] = {
            {"absence in own unit", {}, {}, {}, noRecording},
            {"absence of another unit", {}, {}, otherEmployee, noRecording},
            {"range of another unit", {}, {}, otherEmployee, noRecording},
            {"absence moved to another unit", {}, {}, otherEmployee, noRecording},
            {"absence of another unit removed", {}, {}, otherEmployee, noRecording},
            {"edit the books", {}, {}, QStringLiteral("Роль «табельник» ") + books, QStringLiteral("Роль «перегляд» ") + books},
            {"edit an employee", {}, {}, QStringLiteral("Роль «табельник» ") + employees, QStringLiteral("Роль «перегляд» ") + employees},
            {"close a month", {}, {}, QStringLiteral("Роль «табельник» ") + months, QStringLiteral("Роль «перегляд» ") + months},
            {"add a user", {}, QStringLiteral("Роль «кадровик» ") + users, QStringLiteral("Роль «табельник» ") + users,
             QStringLiteral("Роль «перегляд» ") + users},
            {"report of own unit", {}, {}, {}, {}},
            {"report of another unit", {}, {}, QStringLiteral("Роль «табельник» дозволяє переглядати табель і звіти ") + otherUnit,
             QStringLiteral("Роль «перегляд» дозволяє переглядати табель і звіти ") + otherUnit},
            {"working unit of another unit", {}, {}, QStringLiteral("Роль «табельник» дозволяє переглядати табель і звіти ") + otherUnit,
             QStringLiteral("Роль «перегляд» дозволяє переглядати табель і звіти ") + otherUnit},
        };
        for (const auto &row : table) {
            const QString action = QString::fromUtf8(row.action);
            QTest::addRow("адміністратор: %s", row.action) << QStringLiteral("адмін") << action << row.admin;
            QTest::addRow("кадровик: %s", row.action) << QStringLiteral("кадри") << action << row.hr;
            QTest::addRow("табельник: %s", row.action) << QStringLiteral("табель") << action << row.timekeeper;
            QTest::addRow("перегляд: %s", row.action) << QStringLiteral("гляд") << action << row.viewer;
        }
    }

    void roleAgainstAction()
    {
        QFETCH(QString, login);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        // Rows of both units that a change may touch, made before the clerk signs in.
        t->addAbsence(1, QDate(2026, 3, 2), 1, 8);
        t->addAbsence(2, QDate(2026, 3, 2), 1, 8);
        const auto state = [&] {
            return t->scalar(QStringLiteral("SELECT (SELECT count(*) FROM tabel) || '/' || (SELECT count(*) FROM reason) || '/' || "
                                            "(SELECT count(*) FROM users) || '/' || (SELECT count(*) FROM closed_months) || '/' || "
                                            "(SELECT count(*) FROM works) || '/' || (SELECT count(*) FROM login_unit) || '/' || "
                                            "(SELECT min(tabel_tab_N) FROM tabel WHERE tabel_data >= '2026-03-05')"))
                .toString();
        };
        const QString before = state();
        data::Database &db = t->db();
        db.setLogin(login);

        const QString refused = refusalOf([&] {
            if (action == u"absence in own unit") {
                postRow(db, QStringLiteral("tabel"), {"tabel_tab_N=1", "tabel_data=03.03.2026", "tabel_id_nevih=1", "tabel_hour=8"});
            } else if (action == u"absence of another unit") {
                postRow(db, QStringLiteral("tabel"), {"tabel_tab_N=2", "tabel_data=03.03.2026", "tabel_id_nevih=1", "tabel_hour=8"});
            } else if (action == u"range of another unit") {
                app::AbsenceRange range;
                range.employees = {2};
                range.first = QDate(2026, 3, 2);
                range.last = QDate(2026, 3, 6);
                range.reason = 1;
                app::AbsenceRangeEntry(db, workingMonth).write(range);
            } else if (action == u"absence moved to another unit") {
                // The own unit's absence as read, another unit's employee as written.
                const auto rows = openRows(db, QStringLiteral("tabel"));
                rows->first();
                rows->edit();
                rows->fieldByName(QStringLiteral("tabel_tab_N"))->setAsString(QStringLiteral("2"));
                rows->post();
            } else if (action == u"absence of another unit removed") {
                // Rows by employee: the other unit's is the last; remove it by leaving only it.
                t->exec(QStringLiteral("DELETE FROM tabel WHERE tabel_tab_N = 1"));
                const auto rows = openRows(db, QStringLiteral("tabel"));
                rows->first();
                rows->remove();
            } else if (action == u"edit the books") {
                postRow(db, QStringLiteral("reason"), {"id_nevih=7", "name_nevih=Відрядження"});
            } else if (action == u"edit an employee") {
                postRow(db, QStringLiteral("works"), {"tab_N=9", "f_rab=Бондар"});
            } else if (action == u"close a month") {
                data::ClosedMonths::closeThrough(db, QDate(2026, 1, 1));
            } else if (action == u"add a user") {
                app::addLogin(db, QStringLiteral("новий"), QStringLiteral("пароль"), Role::Viewer, {});
            } else if (action == u"report of own unit" || action == u"report of another unit") {
                const app::ReportRequest request{QDate(2026, 3, 1), QDate(2026, 3, 31), std::nullopt,
                                                 action == u"report of own unit" ? QStringLiteral("Ц1") : QStringLiteral("ОФ")};
                app::reportKind(u"timesheet").prepare(db, request);
            } else if (action == u"working unit of another unit") {
                app::setWorkingUnit(db, login, QStringLiteral("ОФ"));
            }
        });
        if (refusal.isEmpty()) {
            QCOMPARE(refused, QString());
            return;
        }
        QVERIFY2(refused.contains(refusal), qPrintable(refused));
        // Written nowhere: the absences, the books, the logins, the months.
        t->db().setLogin({});
        if (action != u"absence of another unit removed")
            QCOMPARE(state(), before);
        else
            QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM tabel WHERE tabel_tab_N = 2")).toInt(), 1);
    }

    // A timekeeper's working unit is always one of theirs: the one chosen, else the first given.
    void timekeeperWorksInTheirUnit()
    {
        data::Database &db = t->db();
        db.setLogin(QStringLiteral("табель"));
        QCOMPARE(app::workingUnit(db, QStringLiteral("табель")), QStringLiteral("Ц1"));
        // The employees they see wherever no unit narrows a list: their units' alone.
        const data::Access::EmployeesSeen seen = data::Access::employeesSeen(db, QStringLiteral("tab_N"));
        QSqlQuery listed = db.exec(QStringLiteral("SELECT tab_N FROM works WHERE ") + seen.sql + QStringLiteral(" ORDER BY tab_N"), seen.values);
        QList<int> numbers;
        while (listed.next())
            numbers << listed.value(0).toInt();
        QCOMPARE(numbers, QList<int>{1});
        app::setWorkingUnit(db, QStringLiteral("табель"), QStringLiteral("Д1"));
        QCOMPARE(app::workingUnit(db, QStringLiteral("табель")), QStringLiteral("Д1"));
        // Given another unit, the one chosen before is no longer theirs.
        t->exec(QStringLiteral("UPDATE role_unit SET ru_unit = 'ОФ' WHERE ru_login = 'табель'"));
        QCOMPARE(app::workingUnit(db, QStringLiteral("табель")), QStringLiteral("ОФ"));
        // A report of every unit is not theirs either.
        const QString refused = refusalOf([&] {
            app::reportKind(u"timesheet").prepare(db, app::ReportRequest{QDate(2026, 3, 1), QDate(2026, 3, 31), std::nullopt, {}});
        });
        QVERIFY2(refused.contains(QStringLiteral("виберіть підрозділ")), qPrintable(refused));
    }

    // Roles as the administrator gives them: a role by its name or code, units only where the role takes them.
    void rolesGiven_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("timekeeper of two units") << "табельник" << "Ц1, ОФ" << "";
        QTest::newRow("code of a role") << "viewer" << "Ц1" << "";
        QTest::newRow("units of an hr officer") << "кадровик" << "Ц1" << "Роль «кадровик» діє в усіх підрозділах: підрозділи їй не надають.";
        QTest::newRow("unit the book lacks") << "табельник" << "Ц9" << "Ц9";
    }
    void rolesGiven()
    {
        QFETCH(QString, role);
        QFETCH(QString, units);
        QFETCH(QString, refusal);
        data::Database &db = t->db();
        db.setLogin(QStringLiteral("адмін"));
        const std::optional<Role> named = data::Access::roleFromText(role);
        QVERIFY(named);
        const QString refused = refusalOf([&] { app::setRole(db, QStringLiteral("кадри"), *named, app::unitsFromText(units)); });
        if (!refusal.isEmpty()) {
            QVERIFY2(refused.contains(refusal), qPrintable(refused));
            QCOMPARE(t->scalar(QStringLiteral("SELECT ur_role FROM user_role WHERE ur_login = 'кадри'")).toString(), QStringLiteral("hr"));
            return;
        }
        QCOMPARE(refused, QString());
        db.setLogin(QStringLiteral("кадри"));
        const data::Grant grant = data::Access::grantOf(db);
        QCOMPARE(grant.role, *named);
        QStringList given = app::unitsFromText(units);
        std::sort(given.begin(), given.end());
        QCOMPARE(grant.units, given);
    }

    // The upgrade makes every login there is an administrator; a login
    // another tool added later, without a role, may do nothing.
    void loginWithoutRoleMayDoNothing()
    {
        t->exec(QStringLiteral("INSERT INTO users (user_name, user_pasw) VALUES ('чужий', 'x')"));
        t->db().setLogin(QStringLiteral("чужий"));
        const QString refused = refusalOf([&] {
            postRow(t->db(), QStringLiteral("tabel"), {"tabel_tab_N=1", "tabel_data=03.03.2026", "tabel_id_nevih=1", "tabel_hour=8"});
        });
        QCOMPARE(refused, QStringLiteral("Роль «перегляд» не дозволяє записувати невиходи. Нічого не змінено."));
    }
};

QTEST_MAIN(TestRoles)
#include "tst_roles.moc"
