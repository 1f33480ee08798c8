// zevra-test: both-engines
// The calendar as a new database is seeded with, on either engine: the month
// norms under martial law, a peacetime year with the government's transfers,
// the clerk's corrections, and the command line's table of norms.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "calendar/WorkCalendar.h"
#include "data/Database.h"
#include "data/WorkCalendarData.h"

#include <QRegularExpression>
#include <QtTest>

using namespace zevra;
using namespace zevra::calendar;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

QList<int> monthHours(const WorkCalendar &calendar, int year)
{
    QList<int> hours;
    for (int month = 1; month <= 12; ++month)
        hours << calendar.monthNorm(year, month).minutes / minutesPerHour;
    return hours;
}

} // namespace

class TestCalendarNorms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ZEVRA_SKIP_WITHOUT_SERVER(); }

    // With the defaults, under martial law since 24.02.2022.
    void monthNormsUnderMartialLaw_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<int>>("hours");
        QTest::addColumn<int>("yearHours");
        QTest::addColumn<int>("yearDays");
        QTest::newRow("2024") << 2024 << QList<int>{184, 168, 168, 176, 184, 160, 184, 176, 168, 184, 168, 176} << 2096 << 262;
        QTest::newRow("2025") << 2025 << QList<int>{184, 160, 168, 176, 176, 168, 184, 168, 176, 184, 160, 184} << 2088 << 261;
        QTest::newRow("2026") << 2026 << QList<int>{176, 160, 176, 176, 168, 176, 184, 168, 176, 176, 168, 184} << 2088 << 261;
    }
    void monthNormsUnderMartialLaw()
    {
        QFETCH(int, year);
        QFETCH(QList<int>, hours);
        QFETCH(int, yearHours);
        QFETCH(int, yearDays);
        TestDatabase t;
        const WorkCalendar calendar = data::loadWorkCalendar(t.db());
        QCOMPARE(monthHours(calendar, year), hours);
        QCOMPARE(calendar.yearNorm(year), (Norm{yearDays, yearHours * minutesPerHour}));
    }

    // 2019 as the ministry computed it (1993 hours, 250 days), with the days
    // the government's order No. 7-р moved: 30 April to 11 May, 30 and 31
    // December to 21 and 28 December. The year's norm stays; the months move.
    void peacetimeYearWithTheGovernmentsTransfers()
    {
        TestDatabase t;
        const WorkCalendar calendar = data::loadWorkCalendar(t.db());
        QCOMPARE(calendar.yearNorm(2019), (Norm{250, 1993 * minutesPerHour}));
        QCOMPARE(monthHours(calendar, 2019), (QList<int>{168, 160, 159, 160, 174, 143, 184, 167, 168, 176, 168, 166}));
        QCOMPARE(calendar.plannedMinutes(QDate(2019, 5, 11)), 7 * minutesPerHour);
        QCOMPARE(calendar.plannedMinutes(QDate(2019, 12, 21)), 8 * minutesPerHour);
        QCOMPARE(calendar.plannedMinutes(QDate(2019, 12, 31)), 0);
    }

    // The clerk's facts decide: the end of martial law brings the holidays
    // back, a week of other hours and a corrected day change the norms.
    void theClerksCorrectionsDecide()
    {
        TestDatabase t;
        t.exec(QStringLiteral("UPDATE martial_law SET martial_end = ?"), {QStringLiteral("2025-12-31")});
        WorkCalendar calendar = data::loadWorkCalendar(t.db());
        QCOMPARE(calendar.monthNorm(2026, 1), (Norm{21, 168 * minutesPerHour}));
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 4, 13)), 0); // Monday after Easter

        t.exec(QStringLiteral("DELETE FROM special_day WHERE special_date = ?"), {QStringLiteral("2026-04-13")});
        t.exec(QStringLiteral("UPDATE work_week SET week_hours = 7.2 WHERE week_day <= 5"));
        calendar = data::loadWorkCalendar(t.db());
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 4, 13)), minutesOfHours(7.2));
        QCOMPARE(calendar.monthNorm(2026, 2), (Norm{20, 144 * minutesPerHour}));
    }

    void aDigitCodeTwiceAndACodeInUseAreRefused()
    {
        TestDatabase t;
        QCOMPARE(t.scalar(QStringLiteral("SELECT count(*) FROM timesheet_code")).toInt(), 30);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 t.exec(QStringLiteral("INSERT INTO timesheet_code (code_letter, code_digit, code_name, code_group) "
                                                       "VALUES ('ВХ', '08', 'Вихідний', 21)")));
        t.addReason(1, QStringLiteral("Лікарняний"));
        QCOMPARE(data::mapKnownReasons(t.db()), 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.exec(QStringLiteral("DELETE FROM timesheet_code WHERE code_letter = 'ТН'")));
        // A changed letter follows to the reasons that have it; a reason deleted takes its code with it.
        t.exec(QStringLiteral("UPDATE timesheet_code SET code_letter = 'ТНО' WHERE code_letter = 'ТН'"));
        QCOMPARE(t.scalar(QStringLiteral("SELECT rc_code FROM reason_code WHERE rc_id_nevih = 1")).toString(), QStringLiteral("ТНО"));
        t.exec(QStringLiteral("DELETE FROM reason WHERE id_nevih = 1"));
        QCOMPARE(t.scalar(QStringLiteral("SELECT count(*) FROM reason_code")).toInt(), 0);
    }

    void commandLinePrintsTheMonthNorms()
    {
        TestDatabase t;
        const auto run = runZevra({QStringLiteral("calendar"), QStringLiteral("norms"), QStringLiteral("--year"), QStringLiteral("2026"),
                                   QStringLiteral("--database"), t.location()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + 12 + 1);
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        QCOMPARE(lines[2].split(spaces), (QStringList{QStringLiteral("Січень"), QStringLiteral("22"), QStringLiteral("176")}));
        QCOMPARE(lines[14].split(spaces), (QStringList{QStringLiteral("Рік"), QStringLiteral("261"), QStringLiteral("2088")}));
    }

    void commandLineRefusesABadYear_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no year") << QStringList{QStringLiteral("calendar"), QStringLiteral("norms")} << QStringLiteral("Вкажіть рік");
        QTest::newRow("not a year") << QStringList{QStringLiteral("calendar"), QStringLiteral("norms"), QStringLiteral("--year=двадцять")}
                                    << QStringLiteral("Рік «двадцять» не підходить");
        QTest::newRow("no norms") << QStringList{QStringLiteral("calendar"), QStringLiteral("--year=2026")}
                                  << QStringLiteral("Використання: zevra calendar norms --year РІК");
    }
    void commandLineRefusesABadYear()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        TestDatabase t;
        const auto run = runZevra(arguments + QStringList{QStringLiteral("--database"), t.location()});
        QCOMPARE(run.code, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCalendarNorms)
#include "tst_calendar_norms.moc"
