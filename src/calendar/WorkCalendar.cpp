#include "calendar/WorkCalendar.h"

#include <QLocale>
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

const SpecialDay *WorkCalendar::effectiveSpecialDay(const QDate &date) const
{
    return underMartialLaw(date) ? nullptr : specialDay(date);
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
