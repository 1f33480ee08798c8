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

    // The ministry's published norms of a 40-hour week: month 0 is the year.
    // One day off for Easter and 1 May on one Sunday (2016); the government's
    // transfers of each year; March 2022 before the suspension of holidays
    // came into force on 24.03.2022 (8 March a holiday, 7 March moved to 12
    // March); the peacetime variant of a martial-law year.
    void publishedNorms_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("peacetime");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("hours");
        QTest::newRow("2012") << 2012 << 0 << false << 251 << 2001;
        QTest::newRow("2015") << 2015 << 0 << false << 250 << 1995;
        QTest::newRow("2016") << 2016 << 0 << false << 251 << 2003;
        QTest::newRow("2016 May: 3 May the one day off") << 2016 << 5 << false << 19 << 152;
        QTest::newRow("2017") << 2017 << 0 << false << 248 << 1978;
        QTest::newRow("2019") << 2019 << 0 << false << 250 << 1993;
        QTest::newRow("2021") << 2021 << 0 << false << 250 << 1994;
        QTest::newRow("March 2022") << 2022 << 3 << false << 22 << 175;
        QTest::newRow("2024") << 2024 << 0 << false << 262 << 2096;
        QTest::newRow("2025 May, peacetime") << 2025 << 5 << true << 20 << 159;
        QTest::newRow("2025 May, martial law") << 2025 << 5 << false << 22 << 176;
    }
    void publishedNorms()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, peacetime);
        QFETCH(int, days);
        QFETCH(int, hours);
        TestDatabase t;
        WorkCalendar calendar = data::loadWorkCalendar(t.db());
        if (peacetime)
            calendar = calendar.peacetime();
        const Norm norm = month ? calendar.monthNorm(year, month) : calendar.yearNorm(year);
        QCOMPARE(norm, (Norm{days, hours * minutesPerHour}));
    }

    // A holiday that fell while holidays were suspended moves no day off,
    // even when martial law ends before the Monday; one after it does.
    void noMovedDayForASuspendedHoliday()
    {
        TestDatabase t;
        t.exec(QStringLiteral("UPDATE martial_law SET martial_end = ?"), {QStringLiteral("2026-06-28")}); // a Sunday, Constitution Day
        const WorkCalendar calendar = data::loadWorkCalendar(t.db());
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 6, 29)), 8 * minutesPerHour);
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 8, 24)), 0);        // Independence Day, a Monday
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 10, 1)), 0);        // a Thursday
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 9, 30)), 7 * minutesPerHour); // the day before
        QVERIFY(calendar.specialDay(QDate(2026, 6, 29)));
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

    void commandLinePrintsThePeacetimeNormsBeside()
    {
        TestDatabase t;
        const auto run = runZevra({QStringLiteral("calendar"), QStringLiteral("norms"), QStringLiteral("--year=2025"), QStringLiteral("--peacetime"),
                                   QStringLiteral("--database"), t.location()});
        QVERIFY2(run.code == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2 + 12 + 1);
        static const QRegularExpression spaces(QStringLiteral("\\s+"));
        QCOMPARE(lines[6].split(spaces), (QStringList{QStringLiteral("Травень"), QStringLiteral("22"), QStringLiteral("176"), QStringLiteral("20"),
                                                      QStringLiteral("159")}));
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
