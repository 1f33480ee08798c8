#include "calendar/WorkCalendar.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace zevra::calendar {

QString dayKindName(DayKind kind)
{
    switch (kind) {
    case DayKind::Holiday: return QStringLiteral("Святковий день");
    case DayKind::WorkingDay: return QStringLiteral("Робочий день замість вихідного");
    case DayKind::DayOff: return QStringLiteral("Вихідний день замість робочого");
    case DayKind::Shortened: return QStringLiteral("Передсвятковий скорочений день");
    }
    return {};
}

int minutesOfHours(double hours) { return int(std::lround(hours * minutesPerHour)); }

double hoursOfMinutes(int minutes) { return double(minutes) / minutesPerHour; }

QString hoursText(int minutes)
{
    // Tenths are as fine as a norm goes (7.2 hours a day of a 36-hour week).
    QString text = QLocale(QLocale::Ukrainian).toString(hoursOfMinutes(minutes), 'f', 2);
    const QChar point = QLocale(QLocale::Ukrainian).decimalPoint().front();
    if (text.contains(point)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    return text.remove(QLocale(QLocale::Ukrainian).groupSeparator());
}

int WorkWeek::weekMinutes() const { return std::accumulate(minutes.begin(), minutes.end(), 0); }

WorkCalendar::WorkCalendar(const WorkWeek &week, const QList<SpecialDay> &days, const QList<DateRange> &martialLaw)
    : m_week(week), m_martialLaw(martialLaw)
{
    for (const SpecialDay &day : days)
        m_days.insert(day.date, day);
}

const SpecialDay *WorkCalendar::specialDay(const QDate &date) const
{
    const auto found = m_days.constFind(date);
    return found == m_days.constEnd() ? nullptr : &*found;
}

bool WorkCalendar::underMartialLaw(const QDate &date) const
{
    return std::any_of(m_martialLaw.begin(), m_martialLaw.end(), [&](const DateRange &period) { return period.contains(date); });
}

bool WorkCalendar::holidaysSuspended(const QDate &date) const { return date >= holidaySuspensionInForce && underMartialLaw(date); }

WorkCalendar WorkCalendar::peacetime() const
{
    WorkCalendar calendar = *this;
    calendar.m_martialLaw.clear();
    return calendar;
}

const SpecialDay *WorkCalendar::effectiveSpecialDay(const QDate &date) const
{
    if (holidaysSuspended(date))
        return nullptr;
    const SpecialDay *special = specialDay(date);
    if (special && special->kind == DayKind::DayOff && !m_martialLaw.isEmpty()) {
        // A day off moved from a weekend holiday is the holiday's: none if the
        // holiday fell while holidays were suspended, even with martial law
        // over by the Monday.
        for (QDate before = date.addDays(-1); before >= date.addDays(-7); before = before.addDays(-1)) {
            const SpecialDay *earlier = specialDay(before);
            if (m_week.of(before) != 0 && !earlier)
                break; // an ordinary working day: no weekend holiday moved here
            if (earlier && earlier->kind == DayKind::Holiday && m_week.of(before) == 0 && holidaysSuspended(before))
                return nullptr;
        }
    }
    return special;
}

int WorkCalendar::plannedMinutes(const QDate &date) const
{
    if (const SpecialDay *special = effectiveSpecialDay(date))
        return special->isWorking() ? special->minutes : 0;
    return m_week.of(date);
}

int WorkCalendar::plannedMinutes(const QDate &date, const DateRange &employment) const
{
    return employment.contains(date) ? plannedMinutes(date) : 0;
}

int WorkCalendar::plannedMinutes(const QDate &date, const DateRange &employment, const PersonalSchedule &schedule) const
{
    if (!employment.contains(date))
        return 0;
    const int calendarDay = plannedMinutes(date);
    if (schedule.isCalendars())
        return calendarDay;
    const SpecialDay *special = effectiveSpecialDay(date);
    const bool working = special ? special->isWorking() : schedule.weekDays.isEmpty() ? calendarDay > 0 : schedule.worksOn(date);
    if (!working)
        return 0;
    int minutes = calendarDay;
    if (schedule.dayMinutes) {
        minutes = *schedule.dayMinutes;
        if (special && special->kind == DayKind::Shortened)
            minutes -= std::max(0, m_week.of(date) - special->minutes); // art. 53: an hour less
    } else if (minutes == 0) {
        minutes = *std::max_element(m_week.minutes.begin(), m_week.minutes.end()); // a day the week has none of
    }
    return std::max(0, int(std::lround(minutes * schedule.share)));
}

bool WorkCalendar::isHoliday(const QDate &date) const
{
    const SpecialDay *special = effectiveSpecialDay(date);
    return special && special->kind == DayKind::Holiday;
}

Norm WorkCalendar::norm(const QDate &first, const QDate &last, const DateRange &employment) const
{
    Norm norm;
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1))
        if (const int minutes = plannedMinutes(day, employment); minutes > 0)
            norm += Norm{1, minutes};
    return norm;
}

Norm WorkCalendar::monthNorm(int year, int month, const DateRange &employment) const
{
    const QDate first(year, month, 1);
    return norm(first, first.addMonths(1).addDays(-1), employment);
}

Norm WorkCalendar::yearNorm(int year, const DateRange &employment) const
{
    return norm(QDate(year, 1, 1), QDate(year, 12, 31), employment);
}

} // namespace zevra::calendar
