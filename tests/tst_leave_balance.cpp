// zevra-test: both-engines
// The leave balance: the working year from the hire date and as moved by days
// that do not count, the first year's six months, holidays inside a leave,
// carry-over, the compensation on dismissal, a kind granted for the calendar
// year; and the range entry's warning of a leave longer than the days left.
#include "TestDatabase.h"

#include "app/LeaveBalance.h"
#include "app/LeaveEntitlements.h"
#include "base/Errors.h"
#include "data/Database.h"

#include <QtTest>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), Qt::ISODate); }

constexpr int basicKind = 1;
constexpr int childrenKind = 3;
constexpr int annualReason = 1;
constexpr int unpaidReason = 2;
constexpr int childrenReason = 3;
constexpr int tabN = 7;

// "2025-11-03..2025-11-26 В; …": the absences of a case, a range and a code each.
struct Absence
{
    QDate first;
    QDate last;
    int reason = 0;
};

QList<Absence> absencesOf(const QString &text)
{
    const QHash<QString, int> reasons{{QStringLiteral("В"), annualReason}, {QStringLiteral("НА"), unpaidReason},
                                      {QStringLiteral("ДО"), childrenReason}};
    QList<Absence> absences;
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList words = part.trimmed().split(u' ');
        const QStringList range = words[0].split(QStringLiteral(".."));
        absences.push_back({QDate::fromString(range[0], Qt::ISODate), QDate::fromString(range[1], Qt::ISODate), reasons.value(words[1])});
    }
    return absences;
}

} // namespace

class TestLeaveBalance : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    void addReasonWithCode(int id, const QString &name, const QString &code)
    {
        t->addReason(id, name);
        t->exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (?, ?)"), {id, code});
    }
    void addAbsences(const QList<Absence> &absences)
    {
        for (const Absence &a : absences)
            for (QDate day = a.first; day <= a.last; day = day.addDays(1))
                t->addAbsence(tabN, day, a.reason, 8);
    }

private Q_SLOTS:
    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        addReasonWithCode(annualReason, QStringLiteral("Щорічна відпустка"), QStringLiteral("В"));
        addReasonWithCode(unpaidReason, QStringLiteral("Відпустка без збереження"), QStringLiteral("НА"));
        addReasonWithCode(childrenReason, QStringLiteral("Відпустка на дітей"), QStringLiteral("ДО"));
        // The cases' own holiday, apart from the seeded calendar, and no martial law unless a case says so.
        t->exec(QStringLiteral("DELETE FROM martial_law"));
        t->exec(QStringLiteral("DELETE FROM special_day"));
        t->exec(QStringLiteral("INSERT INTO special_day (special_date, special_kind, special_hours) VALUES (?, 1, 0)"),
                {QStringLiteral("2025-11-12")});
    }
    void cleanup() { t.reset(); }

    void balance_data()
    {
        QTest::addColumn<QDate>("hired");
        QTest::addColumn<QDate>("dismissed");
        QTest::addColumn<QString>("absences");
        QTest::addColumn<bool>("childrenRight");
        QTest::addColumn<bool>("martialLaw");
        QTest::addColumn<QDate>("on");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("owed");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("yearsTaken"); // each year's days taken, "12,12"
        QTest::addColumn<QDate>("yearFirst");
        QTest::addColumn<QDate>("yearLast");
        QTest::addColumn<int>("compensation");

        QTest::newRow("a full working year taken at once")
            << d("2024-03-01") << QDate() << "2024-11-04..2024-11-27 В" << false << false << d("2025-02-28") << basicKind << 24 << 24 << 0
            << "24" << d("2024-03-01") << d("2025-02-28") << 0;
        QTest::newRow("a leave split over two working years")
            << d("2024-03-01") << QDate() << "2025-02-17..2025-03-12 В" << false << false << d("2025-03-31") << basicKind << 48 << 24 << 24
            << "12,12" << d("2025-03-01") << d("2026-02-28") << 0;
        QTest::newRow("a holiday inside a leave is not a day of it")
            << d("2024-03-01") << QDate() << "2025-11-03..2025-11-26 В" << false << false << d("2025-12-31") << basicKind << 48 << 23 << 25
            << "0,23" << d("2025-03-01") << d("2026-02-28") << 0;
        QTest::newRow("under martial law the holiday is a day of the leave")
            << d("2024-03-01") << QDate() << "2025-11-03..2025-11-26 В" << false << true << d("2025-12-31") << basicKind << 48 << 24 << 24
            << "0,24" << d("2025-03-01") << d("2026-02-28") << 0;
        QTest::newRow("the first year, the day before six months")
            << d("2025-01-15") << QDate() << "" << false << false << d("2025-07-14") << basicKind << 0 << 0 << 0 << "0" << d("2025-01-15")
            << d("2026-01-14") << 0;
        QTest::newRow("the first year, six months worked")
            << d("2025-01-15") << QDate() << "" << false << false << d("2025-07-15") << basicKind << 24 << 0 << 24 << "0" << d("2025-01-15")
            << d("2026-01-14") << 0;
        QTest::newRow("days granted in advance of six months")
            << d("2025-01-15") << QDate() << "2025-05-05..2025-05-14 В" << false << false << d("2025-06-30") << basicKind << 0 << 10 << -10
            << "10" << d("2025-01-15") << d("2026-01-14") << 0;
        QTest::newRow("unpaid leave moves the working year")
            << d("2024-03-01") << QDate() << "2024-06-03..2024-06-12 НА" << false << false << d("2025-03-05") << basicKind << 24 << 0 << 24
            << "0" << d("2024-03-01") << d("2025-03-10") << 0;
        QTest::newRow("unused days carry over two years")
            << d("2023-01-10") << QDate() << "2023-08-07..2023-08-16 В" << false << false << d("2025-01-20") << basicKind << 72 << 10 << 62
            << "10,0,0" << d("2025-01-10") << d("2026-01-09") << 0;
        QTest::newRow("dismissed in the middle of a working year")
            << d("2024-01-01") << d("2025-06-30") << "2024-11-04..2024-11-27 В" << false << false << d("2025-12-31") << basicKind << 36 << 24
            << 12 << "24,0" << d("2025-01-01") << d("2025-12-31") << 12;
        QTest::newRow("the additional leave of employees with children, by calendar year")
            << d("2023-05-10") << QDate() << "2025-11-03..2025-11-07 ДО" << true << false << d("2025-12-31") << childrenKind << 20 << 5 << 15
            << "0,0,5" << d("2025-05-10") << d("2026-05-09") << 0;
    }

    void balance()
    {
        QFETCH(QDate, hired);
        QFETCH(QDate, dismissed);
        QFETCH(QString, absences);
        QFETCH(bool, childrenRight);
        QFETCH(bool, martialLaw);
        QFETCH(QDate, on);
        QFETCH(int, kind);
        QFETCH(int, owed);
        QFETCH(int, taken);
        QFETCH(int, left);
        QFETCH(QString, yearsTaken);
        QFETCH(QDate, yearFirst);
        QFETCH(QDate, yearLast);
        QFETCH(int, compensation);

        t->addEmployee(tabN, QStringLiteral("Шевченко"), QStringLiteral("Іван"), QStringLiteral("Петрович"), hired, dismissed);
        addAbsences(absencesOf(absences));
        if (childrenRight)
            t->exec(QStringLiteral("INSERT INTO leave_right (lr_kind, lr_tab_N, lr_from) VALUES (?, ?, ?)"),
                    {childrenKind, tabN, QStringLiteral("2024-01-01")});
        if (martialLaw)
            t->exec(QStringLiteral("INSERT INTO martial_law (martial_begin) VALUES (?)"), {QStringLiteral("2022-02-24")});

        const app::LeaveBalance balance = app::leaveBalance(t->db(), tabN, on);
        const app::KindBalance *k = balance.of(kind);
        QVERIFY(k);
        QCOMPARE(k->owed, owed);
        QCOMPARE(k->taken, taken);
        QCOMPARE(k->left, left);
        QCOMPARE(k->owed - k->taken, k->left);
        QStringList perYear;
        for (const app::LeaveYear &year : k->years)
            perYear << QString::number(year.taken);
        QCOMPARE(perYear.join(u','), yearsTaken);
        QCOMPARE(k->years.isEmpty() ? 0 : k->years.back().left, left);
        QCOMPARE(balance.workingYear.first, yearFirst);
        QCOMPARE(balance.workingYear.last, yearLast);
        QCOMPARE(k->compensation, compensation);
        QCOMPARE(balance.dismissed, dismissed.isValid());
    }

    // The days left on a date as the books before Zevra said: the year that
    // date falls in owes them and counts the days taken from the date on.
    void openingFromTheBooksBefore()
    {
        t->addEmployee(tabN, QStringLiteral("Шевченко"), QStringLiteral("Іван"), QStringLiteral("Петрович"), d("2015-04-01"));
        t->exec(QStringLiteral("INSERT INTO leave_opening (lo_tab_N, lo_kind, lo_date, lo_left) VALUES (?, 1, '2025-01-01', 10)"), {tabN});
        // Taken before the opening date: the books' figure has it already.
        addAbsences(absencesOf(QStringLiteral("2024-12-02..2024-12-06 В; 2025-02-03..2025-02-05 В; 2025-05-05..2025-05-14 В")));
        const app::KindBalance *basic = app::leaveBalance(t->db(), tabN, d("2025-12-31")).of(basicKind);
        QVERIFY(basic);
        QCOMPARE(basic->years.size(), 2);
        QCOMPARE(basic->years[0].first, d("2024-04-01"));
        QCOMPARE(basic->years[0].owed, 10);
        QCOMPARE(basic->years[0].taken, 3);
        QCOMPARE(basic->owed, 10 + 24);
        QCOMPARE(basic->taken, 3 + 10);
        QCOMPARE(basic->left, 21);
        // Before the opening date the years are reckoned as ever.
        QCOMPARE(app::leaveBalance(t->db(), tabN, d("2024-12-31")).of(basicKind)->taken, 5);
    }

    // A unit's right covers the units under it; the basic leave can be made longer for a position.
    void rightsOfUnitAndPosition()
    {
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name) VALUES ('Ц', 'Цех')"));
        t->exec(QStringLiteral("INSERT INTO units (unit_code, unit_name, unit_parent) VALUES ('Д', 'Дільниця', 'Ц')"));
        t->addEmployee(tabN, QStringLiteral("Шевченко"), QStringLiteral("Іван"), QStringLiteral("Петрович"), d("2024-01-01"));
        t->exec(QStringLiteral("INSERT INTO employee_record (rec_tab_N, rec_from, rec_unit, rec_position) VALUES (?, ?, 'Д', 'Зварник')"),
                {tabN, QStringLiteral("2024-01-01")});
        t->exec(QStringLiteral("INSERT INTO leave_right (lr_kind, lr_unit, lr_from, lr_days) VALUES (2, 'Ц', '2024-01-01', 14)"));
        t->exec(QStringLiteral("INSERT INTO leave_right (lr_kind, lr_position, lr_from, lr_days) VALUES (1, 'зварник', '2025-01-01', 28)"));
        const app::LeaveBalance balance = app::leaveBalance(t->db(), tabN, d("2025-06-30"));
        QCOMPARE(balance.of(basicKind)->owed, 24 + 28);
        QVERIFY(balance.of(2));
        QCOMPARE(balance.of(2)->owed, 14 + 14);
    }

    // The entitlements' rows the clerk may not keep, each refused with its reason.
    void entitlementRowsRefused_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("kind without a name") << "kind" << "Не вказано назву виду відпустки.";
        QTest::newRow("kind without codes") << "no codes" << "Вкажіть коди табеля, якими записують дні відпустки «Навчальна»";
        QTest::newRow("unknown code") << "unknown code" << "Коду табеля «XYZ» немає в довіднику кодів табеля.";
        QTest::newRow("another kind's code") << "taken code" << "Код «ДО» уже належить відпустці «Додаткова відпустка працівникам, які мають дітей»";
        QTest::newRow("right of nobody") << "nobody" << "Право на відпустку має називати працівника, підрозділ або посаду.";
        QTest::newRow("right without a start") << "no start" << "Вкажіть, з якого дня діє право на відпустку.";
        QTest::newRow("right ending first") << "backwards" << "Право на відпустку не може закінчуватися раніше, ніж починається.";
        QTest::newRow("plan ending first") << "plan backwards" << "Відпустка за графіком не може закінчуватися раніше, ніж починається.";
        QTest::newRow("plan into next year") << "plan across" << "Графік відпусток складають на календарний рік";
    }
    void entitlementRowsRefused()
    {
        QFETCH(QString, row);
        QFETCH(QString, refusal);
        const QHash<QString, std::function<void()>> checks{
            {QStringLiteral("kind"), [&] { app::checkLeaveKindPost(t->db(), 9, QStringLiteral("  "), QStringLiteral("Н")); }},
            {QStringLiteral("no codes"), [&] { app::checkLeaveKindPost(t->db(), 9, QStringLiteral("Навчальна"), QStringLiteral(" , ")); }},
            {QStringLiteral("unknown code"), [&] { app::checkLeaveKindPost(t->db(), 9, QStringLiteral("Навчальна"), QStringLiteral("Н, XYZ")); }},
            {QStringLiteral("taken code"), [&] { app::checkLeaveKindPost(t->db(), 9, QStringLiteral("Навчальна"), QStringLiteral("Н,ДО")); }},
            {QStringLiteral("nobody"), [&] { app::checkLeaveRightPost(std::nullopt, QStringLiteral(" "), {}, d("2025-01-01"), {}); }},
            {QStringLiteral("no start"), [&] { app::checkLeaveRightPost(tabN, {}, {}, {}, {}); }},
            {QStringLiteral("backwards"), [&] { app::checkLeaveRightPost(tabN, {}, {}, d("2025-01-01"), d("2024-12-31")); }},
            {QStringLiteral("plan backwards"), [&] { app::checkLeavePlanPost(d("2025-07-10"), d("2025-07-01")); }},
            {QStringLiteral("plan across"), [&] { app::checkLeavePlanPost(d("2025-12-20"), d("2026-01-10")); }},
        };
        try {
            checks.value(row)();
            QFAIL("the row was let through");
        } catch (const ValidationError &error) {
            QVERIFY2(error.message().startsWith(refusal), qPrintable(error.message()));
        }
        // A kind's own codes, and a right of a unit, pass.
        app::checkLeaveKindPost(t->db(), 3, QStringLiteral("Додаткова відпустка працівникам, які мають дітей"), QStringLiteral("ДО"));
        app::checkLeaveRightPost(std::nullopt, QStringLiteral("Ц"), {}, d("2025-01-01"), {});
    }

    void rangeEntryWarnsOfALongerLeave()
    {
        t->addEmployee(tabN, QStringLiteral("Шевченко"), QStringLiteral("Іван"), QStringLiteral("Петрович"), d("2024-03-01"));
        addAbsences(absencesOf(QStringLiteral("2025-04-01..2025-04-10 В")));
        // 24 owed for each of two working years, 10 taken: 38 left.
        app::AbsenceRange range;
        range.employees = {tabN};
        range.reason = annualReason;
        range.workingDaysOnly = false;
        range.first = d("2025-05-05");
        range.last = d("2025-06-11");
        QVERIFY(app::leaveLongerWarning(t->db(), range).isEmpty());
        range.last = d("2025-06-12");
        const QString warning = app::leaveLongerWarning(t->db(), range);
        QVERIFY2(warning.contains(QStringLiteral("39 дн.")) && warning.contains(QStringLiteral("38 дн.")), qPrintable(warning));
        // Working days only: the weekends the entry leaves out are not counted.
        range.workingDaysOnly = true;
        range.last = d("2025-06-24");
        QVERIFY2(app::leaveLongerWarning(t->db(), range).isEmpty(), "37 working days fit in 38");
        // The days already recorded as that leave are not counted again.
        range.workingDaysOnly = false;
        range.first = d("2025-04-01");
        range.last = d("2025-05-08");
        QVERIFY(app::leaveLongerWarning(t->db(), range).isEmpty());
        range.reason = unpaidReason;
        range.last = d("2025-12-31");
        QVERIFY(app::leaveLongerWarning(t->db(), range).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLeaveBalance)
#include "tst_leave_balance.moc"
