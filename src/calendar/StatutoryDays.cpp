#include "calendar/StatutoryDays.h"

#include "calendar/Easter.h"

#include <QMap>
#include <QSet>

namespace zevra::calendar {

namespace {

// A holiday of article 73 from the day a law added it to the day before the
// law that removed it took effect (null: no such law). Sources: the Labour
// Code, art. 73, in the texts amended by Law No. 169-VIII of 05.02.2015
// (14 October), Law No. 2211-VIII of 16.11.2017 (25 December in, 2 May out,
// in force 02.12.2017), Law No. 3107-IX of 29.05.2023 (8 May for 9 May, in
// force 15.06.2023) and the law signed 28.07.2023 (15 July and 1 October for
// 7 January and 14 October, for holidays from 01.09.2023).
struct HolidayRule
{
    int month;  // 0: a movable feast
    int day;
    QDate (*movable)(int year);
    const char16_t *name;
    QDate from;
    QDate until;

    bool holdsOn(const QDate &date) const
    {
        return (from.isNull() || date >= from) && (until.isNull() || date <= until);
    }
};

const QList<HolidayRule> &articleSeventyThree()
{
    static const QList<HolidayRule> rules{
        {1, 1, nullptr, u"Новий рік", {}, {}},
        {1, 7, nullptr, u"Різдво Христове", {}, QDate(2023, 8, 31)},
        {3, 8, nullptr, u"Міжнародний жіночий день", {}, {}},
        {0, 0, orthodoxEaster, u"Пасха (Великдень)", {}, {}},
        {5, 1, nullptr, u"День праці", {}, {}},
        {5, 2, nullptr, u"День праці", {}, QDate(2017, 12, 1)},
        {5, 8, nullptr, u"День пам'яті та перемоги над нацизмом у Другій світовій війні 1939–1945 років", QDate(2023, 6, 15), {}},
        {5, 9, nullptr, u"День перемоги", {}, QDate(2023, 6, 14)},
        {0, 0, trinity, u"Трійця", {}, {}},
        {6, 28, nullptr, u"День Конституції України", {}, {}},
        {7, 15, nullptr, u"День Української Державності", QDate(2023, 9, 1), {}},
        {8, 24, nullptr, u"День незалежності України", {}, {}},
        {10, 1, nullptr, u"День захисників і захисниць України", QDate(2023, 9, 1), {}},
        {10, 14, nullptr, u"День захисника України", QDate(2015, 1, 1), QDate(2023, 8, 31)},
        {12, 25, nullptr, u"Різдво Христове", QDate(2017, 12, 2), {}},
    };
    return rules;
}

// A working day the government moved to a day off, by its order for the year.
struct DayTransfer
{
    QDate dayOff;     // the weekday given off
    QDate workedDay;  // the Saturday worked in its place
    const char16_t *order;
};

// The orders of the Cabinet of Ministers "Про перенесення робочих днів у …
// році", as the government and the news agencies published them (Interfax-
// Ukraine 10.01.2019 and 30.09.2020, the government portal 11.01.2018, the
// order texts cited by higher schools and the trade press). Each yearly norm
// they give is checked by the calendar's tests against the ministry's.
const QList<DayTransfer> &transfers()
{
    static const QList<DayTransfer> list{
        // розпорядження КМУ від 26.11.2009 «Про перенесення робочих днів у 2010 році»
        {QDate(2010, 1, 4), QDate(2010, 1, 30), u"Розпорядження КМУ від 26.11.2009"},
        {QDate(2010, 1, 5), QDate(2010, 2, 13), u"Розпорядження КМУ від 26.11.2009"},
        {QDate(2010, 1, 6), QDate(2010, 2, 27), u"Розпорядження КМУ від 26.11.2009"},
        {QDate(2010, 1, 8), QDate(2010, 3, 13), u"Розпорядження КМУ від 26.11.2009"},
        {QDate(2010, 8, 23), QDate(2010, 8, 21), u"Розпорядження КМУ від 26.11.2009"},
        // розпорядження КМУ «Про перенесення робочих днів у 2012 році»
        {QDate(2012, 3, 9), QDate(2012, 3, 3), u"Розпорядження КМУ про перенесення робочих днів у 2012 році"},
        {QDate(2012, 4, 30), QDate(2012, 4, 28), u"Розпорядження КМУ про перенесення робочих днів у 2012 році"},
        {QDate(2012, 6, 29), QDate(2012, 7, 7), u"Розпорядження КМУ про перенесення робочих днів у 2012 році"},
        {QDate(2012, 12, 31), QDate(2012, 12, 29), u"Розпорядження КМУ про перенесення робочих днів у 2012 році"},
        // розпорядження КМУ «Про перенесення робочих днів у 2013 році»
        {QDate(2013, 5, 3), QDate(2013, 5, 18), u"Розпорядження КМУ про перенесення робочих днів у 2013 році"},
        {QDate(2013, 5, 10), QDate(2013, 6, 1), u"Розпорядження КМУ про перенесення робочих днів у 2013 році"},
        // розпорядження КМУ від 21.11.2013 № 920-р
        {QDate(2014, 1, 2), QDate(2014, 1, 11), u"Розпорядження КМУ від 21.11.2013 № 920-р"},
        {QDate(2014, 1, 3), QDate(2014, 1, 25), u"Розпорядження КМУ від 21.11.2013 № 920-р"},
        {QDate(2014, 1, 6), QDate(2014, 2, 8), u"Розпорядження КМУ від 21.11.2013 № 920-р"},
        // розпорядження КМУ № 1084-р «Про перенесення робочих днів у 2015 році»
        {QDate(2015, 1, 2), QDate(2015, 1, 17), u"Розпорядження КМУ № 1084-р"},
        {QDate(2015, 1, 8), QDate(2015, 1, 31), u"Розпорядження КМУ № 1084-р"},
        {QDate(2015, 1, 9), QDate(2015, 2, 14), u"Розпорядження КМУ № 1084-р"},
        // розпорядження КМУ № 1155-р «Про перенесення робочих днів у 2016 році»
        {QDate(2016, 1, 8), QDate(2016, 1, 16), u"Розпорядження КМУ № 1155-р"},
        {QDate(2016, 3, 7), QDate(2016, 3, 12), u"Розпорядження КМУ № 1155-р"},
        {QDate(2016, 6, 27), QDate(2016, 7, 2), u"Розпорядження КМУ № 1155-р"},
        // розпорядження КМУ «Про перенесення робочих днів у 2017 році»
        {QDate(2017, 5, 8), QDate(2017, 5, 13), u"Розпорядження КМУ про перенесення робочих днів у 2017 році"},
        {QDate(2017, 8, 25), QDate(2017, 8, 19), u"Розпорядження КМУ про перенесення робочих днів у 2017 році"},
        // розпорядження КМУ від 11.01.2018 «Про перенесення робочих днів у 2018 році»
        {QDate(2018, 3, 9), QDate(2018, 3, 3), u"Розпорядження КМУ від 11.01.2018"},
        {QDate(2018, 4, 30), QDate(2018, 5, 5), u"Розпорядження КМУ від 11.01.2018"},
        {QDate(2018, 6, 29), QDate(2018, 6, 23), u"Розпорядження КМУ від 11.01.2018"},
        {QDate(2018, 12, 24), QDate(2018, 12, 22), u"Розпорядження КМУ від 11.01.2018"},
        {QDate(2018, 12, 31), QDate(2018, 12, 29), u"Розпорядження КМУ від 11.01.2018"},
        // розпорядження КМУ від 10.01.2019 № 7-р
        {QDate(2019, 4, 30), QDate(2019, 5, 11), u"Розпорядження КМУ від 10.01.2019 № 7-р"},
        {QDate(2019, 12, 30), QDate(2019, 12, 21), u"Розпорядження КМУ від 10.01.2019 № 7-р"},
        {QDate(2019, 12, 31), QDate(2019, 12, 28), u"Розпорядження КМУ від 10.01.2019 № 7-р"},
        // розпорядження КМУ від 23.10.2019 № 995-р
        {QDate(2020, 1, 6), QDate(2020, 1, 11), u"Розпорядження КМУ від 23.10.2019 № 995-р"},
        // розпорядження КМУ від 30.09.2020 «Про перенесення робочих днів у 2021 році»
        {QDate(2021, 1, 8), QDate(2021, 1, 16), u"Розпорядження КМУ від 30.09.2020"},
        {QDate(2021, 8, 23), QDate(2021, 8, 28), u"Розпорядження КМУ від 30.09.2020"},
        {QDate(2021, 10, 15), QDate(2021, 10, 23), u"Розпорядження КМУ від 30.09.2020"},
        // розпорядження КМУ від 26.08.2021 № 1004-р, before martial law suspended the transfers
        {QDate(2022, 3, 7), QDate(2022, 3, 12), u"Розпорядження КМУ від 26.08.2021 № 1004-р"},
    };
    return list;
}

QString shortDate(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

QList<Holiday> publicHolidays(int year)
{
    QList<Holiday> holidays;
    for (const HolidayRule &rule : articleSeventyThree()) {
        const QDate date = rule.movable ? rule.movable(year) : QDate(year, rule.month, rule.day);
        if (rule.holdsOn(date))
            holidays << Holiday{date, QString::fromUtf16(rule.name)};
    }
    std::sort(holidays.begin(), holidays.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    return holidays;
}

QList<SpecialDay> statutoryDays(int year, const WorkWeek &week)
{
    QMap<QDate, SpecialDay> days;
    const QList<Holiday> holidays = publicHolidays(year);
    for (const Holiday &holiday : holidays) {
        if (const auto same = days.find(holiday.date); same != days.end())
            same->note += QStringLiteral("; ") + holiday.name; // two holidays on one date
        else
            days.insert(holiday.date, SpecialDay{holiday.date, DayKind::Holiday, 0, holiday.name});
    }
    const auto isOff = [&](const QDate &date) { return week.of(date) == 0 || days.contains(date); };

    // One day off for a weekend date, however many holidays fall on it (Easter and 1 May 2016).
    QList<QDate> weekendHolidays;
    for (const Holiday &holiday : holidays)
        if (week.of(holiday.date) == 0 && !weekendHolidays.contains(holiday.date))
            weekendHolidays << holiday.date;
    for (const QDate &date : std::as_const(weekendHolidays)) {
        const Holiday holiday{date, {}};
        QDate moved = holiday.date.addDays(1);
        while (isOff(moved))
            moved = moved.addDays(1);
        days.insert(moved, SpecialDay{moved, DayKind::DayOff, 0,
                                      QStringLiteral("Замість святкового дня %1 (ст. 67 КЗпП)").arg(shortDate(holiday.date))});
    }

    if (week.isNormalDuration()) {
        // 31 December is the eve of the next year's first holiday.
        QList<Holiday> eves = holidays;
        eves << publicHolidays(year + 1).value(0);
        for (const Holiday &holiday : std::as_const(eves)) {
            const QDate eve = holiday.date.addDays(-1);
            if (eve.year() != year || isOff(eve))
                continue;
            days.insert(eve, SpecialDay{eve, DayKind::Shortened, week.of(eve) - minutesPerHour,
                                        QStringLiteral("Передсвятковий день (ст. 53 КЗпП)")});
        }
    }
    return days.values();
}

QList<SpecialDay> seedDays(int year, const WorkWeek &week)
{
    QMap<QDate, SpecialDay> days;
    for (const SpecialDay &day : statutoryDays(year, week))
        days.insert(day.date, day);
    const WorkCalendar statutory(week, days.values(), {});
    for (const DayTransfer &transfer : transfers()) {
        if (transfer.dayOff.year() != year)
            continue;
        const QString order = QString::fromUtf16(transfer.order);
        days.insert(transfer.workedDay, SpecialDay{transfer.workedDay, DayKind::WorkingDay,
                                                   statutory.plannedMinutes(transfer.dayOff),
                                                   QStringLiteral("Замість %1: %2").arg(shortDate(transfer.dayOff), order)});
        days.insert(transfer.dayOff, SpecialDay{transfer.dayOff, DayKind::DayOff, 0,
                                                QStringLiteral("Робочий день перенесено на %1: %2").arg(shortDate(transfer.workedDay), order)});
    }
    return days.values();
}

} // namespace zevra::calendar
