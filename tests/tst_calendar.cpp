// The calendar's computations without a database: Orthodox Easter, the
// holidays of article 73 as they stood each year, the moved and shortened
// days, and a peacetime year's norms against the ministry's published table.
#include "calendar/Easter.h"
#include "calendar/StatutoryDays.h"
#include "calendar/WorkCalendar.h"

#include <QtTest>

using namespace zevra::calendar;

namespace {

QList<QDate> datesOfKind(const QList<SpecialDay> &days, DayKind kind)
{
    QList<QDate> dates;
    for (const SpecialDay &day : days)
        if (day.kind == kind)
            dates << day.date;
    return dates;
}

QList<int> hoursOfMonths(const WorkCalendar &calendar, int year)
{
    QList<int> hours;
    for (int month = 1; month <= 12; ++month)
        hours << calendar.monthNorm(year, month).minutes / minutesPerHour;
    return hours;
}

} // namespace

class TestCalendar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The Orthodox Easter dates as the churches' paschal tables give them.
    void orthodoxEasterByTheJulianRule_data()
    {
        QTest::addColumn<QDate>("easter");
        const QDate dates[] = {
            {2010, 4, 4},  {2011, 4, 24}, {2012, 4, 15}, {2013, 5, 5},  {2014, 4, 20}, {2015, 4, 12}, {2016, 5, 1},
            {2017, 4, 16}, {2018, 4, 8},  {2019, 4, 28}, {2020, 4, 19}, {2021, 5, 2},  {2022, 4, 24}, {2023, 4, 16},
            {2024, 5, 5},  {2025, 4, 20}, {2026, 4, 12}, {2027, 5, 2},  {2028, 4, 16}, {2029, 4, 8},  {2030, 4, 28},
            {2031, 4, 13}, {2032, 5, 2},  {2033, 4, 24}, {2034, 4, 9},  {2035, 4, 29},
        };
        for (const QDate &date : dates)
            QTest::newRow(qPrintable(QString::number(date.year()))) << date;
    }
    void orthodoxEasterByTheJulianRule()
    {
        QFETCH(QDate, easter);
        QCOMPARE(orthodoxEaster(easter.year()), easter);
        QCOMPARE(orthodoxEaster(easter.year()).dayOfWeek(), Qt::Sunday);
        QCOMPARE(trinity(easter.year()), easter.addDays(49));
    }

    // The list changed in 2017 and twice in 2023; each holiday holds from the
    // law that added it to the one that removed it.
    void holidaysAsTheLawStoodEachYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<QDate>>("fixed"); // the holidays but Easter and Trinity
        QTest::newRow("2014: before 14 October") << 2014
            << QList<QDate>{{2014, 1, 1}, {2014, 1, 7}, {2014, 3, 8}, {2014, 5, 1}, {2014, 5, 2}, {2014, 5, 9}, {2014, 6, 28}, {2014, 8, 24}};
        QTest::newRow("2016: 14 October, still 2 May") << 2016
            << QList<QDate>{{2016, 1, 1}, {2016, 1, 7}, {2016, 3, 8}, {2016, 5, 1}, {2016, 5, 2}, {2016, 5, 9}, {2016, 6, 28}, {2016, 8, 24}, {2016, 10, 14}};
        QTest::newRow("2017: 2 May still, 25 December already") << 2017
            << QList<QDate>{{2017, 1, 1}, {2017, 1, 7}, {2017, 3, 8}, {2017, 5, 1}, {2017, 5, 2}, {2017, 5, 9}, {2017, 6, 28}, {2017, 8, 24}, {2017, 10, 14}, {2017, 12, 25}};
        QTest::newRow("2018: without 2 May") << 2018
            << QList<QDate>{{2018, 1, 1}, {2018, 1, 7}, {2018, 3, 8}, {2018, 5, 1}, {2018, 5, 9}, {2018, 6, 28}, {2018, 8, 24}, {2018, 10, 14}, {2018, 12, 25}};
        QTest::newRow("2023: 9 May before June, 1 October after September") << 2023
            << QList<QDate>{{2023, 1, 1}, {2023, 1, 7}, {2023, 3, 8}, {2023, 5, 1}, {2023, 5, 9}, {2023, 6, 28}, {2023, 8, 24}, {2023, 10, 1}, {2023, 12, 25}};
        QTest::newRow("2024: the new list") << 2024
            << QList<QDate>{{2024, 1, 1}, {2024, 3, 8}, {2024, 5, 1}, {2024, 5, 8}, {2024, 6, 28}, {2024, 7, 15}, {2024, 8, 24}, {2024, 10, 1}, {2024, 12, 25}};
    }
    void holidaysAsTheLawStoodEachYear()
    {
        QFETCH(int, year);
        QFETCH(QList<QDate>, fixed);
        QList<QDate> expected = fixed;
        expected << orthodoxEaster(year) << trinity(year);
        std::sort(expected.begin(), expected.end());
        QList<QDate> dates;
        for (const Holiday &holiday : publicHolidays(year))
            dates << holiday.date;
        QCOMPARE(dates, expected);
    }

    // A holiday on a weekend gives the next working day off; two on one weekend
    // give two (1 May on Saturday and Easter on Sunday, 2021).
    void holidaysOnWeekendsMoveToTheNextWorkingDays()
    {
        const QList<SpecialDay> days = statutoryDays(2021, WorkWeek{});
        const QList<QDate> moved = datesOfKind(days, DayKind::DayOff);
        QCOMPARE(moved, (QList<QDate>{{2021, 5, 3}, {2021, 5, 4}, {2021, 5, 10}, {2021, 6, 21}, {2021, 12, 27}}));
    }

    // The ministry's norm for 2019 (letter of the Ministry of Social Policy of
    // 08.08.2018 No. 78/0/206-18, "Розрахунок норми тривалості робочого часу
    // на 2019 рік", 40-hour week), made before the government moved any day.
    void peacetimeNormsAreTheMinistrys()
    {
        const WorkWeek week;
        const WorkCalendar calendar(week, statutoryDays(2019, week), {});
        QCOMPARE(hoursOfMonths(calendar, 2019), (QList<int>{168, 160, 159, 167, 167, 143, 184, 167, 168, 176, 168, 166}));
        QCOMPARE(calendar.yearNorm(2019), (Norm{250, 1993 * minutesPerHour}));
        QCOMPARE(datesOfKind(statutoryDays(2019, week), DayKind::Shortened),
                 (QList<QDate>{{2019, 3, 7}, {2019, 4, 30}, {2019, 5, 8}, {2019, 6, 27}, {2019, 8, 23}, {2019, 12, 24}, {2019, 12, 31}}));
    }

    // A shorter week (art. 51) keeps its pre-holiday days whole (art. 53), as
    // the ministry's 2017 table has it: 249 days of 7.2 hours at 36 hours.
    void aShorterWeekIsNotShortenedBeforeHolidays()
    {
        WorkWeek week;
        for (int day = 0; day < 5; ++day)
            week.minutes[size_t(day)] = minutesOfHours(7.2);
        const WorkCalendar calendar(week, statutoryDays(2017, week), {});
        // Without 25 December, which the law added only in November 2017.
        const int christmas = calendar.plannedMinutes(QDate(2017, 12, 25)) == 0 ? minutesOfHours(7.2) : 0;
        QCOMPARE(calendar.yearNorm(2017).minutes + christmas, minutesOfHours(1792.8));
        QCOMPARE(hoursText(minutesOfHours(1792.8)), QStringLiteral("1792,8"));
    }

    // Under martial law every weekday is the week's, holidays or not.
    void martialLawSuspendsTheSpecialDays()
    {
        const WorkWeek week;
        const WorkCalendar calendar(week, statutoryDays(2026, week), {{QDate(2022, 2, 24), {}}});
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 1, 1)), 8 * minutesPerHour);
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 1, 3)), 0);
        const WorkCalendar ended(week, statutoryDays(2026, week), {{QDate(2022, 2, 24), QDate(2025, 12, 31)}});
        QCOMPARE(ended.plannedMinutes(QDate(2026, 1, 1)), 0);
        QCOMPARE(ended.monthNorm(2026, 1), (Norm{21, 168 * minutesPerHour}));
    }

    // An employee's norm counts only the days between hiring and dismissal.
    void anEmployeesNormIsWithinTheEmployment()
    {
        const WorkCalendar calendar(WorkWeek{}, {}, {});
        QCOMPARE(calendar.monthNorm(2026, 1, {QDate(2026, 1, 15), {}}), (Norm{12, 96 * minutesPerHour}));
        QCOMPARE(calendar.monthNorm(2026, 1, {{}, QDate(2026, 1, 2)}), (Norm{2, 16 * minutesPerHour}));
        QCOMPARE(calendar.plannedMinutes(QDate(2026, 1, 14), {QDate(2026, 1, 15), {}}), 0);
    }
};

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
