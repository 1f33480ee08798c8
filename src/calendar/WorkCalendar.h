#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

namespace zevra::calendar {

// What a special day of the calendar is. The numbers are stored (day_kind).
enum class DayKind {
    Holiday = 1,    // a public holiday: no work
    WorkingDay = 2, // a day off of the week worked in place of a weekday
    DayOff = 3,     // a weekday given off: a moved holiday or a transferred working day
    Shortened = 4,  // the working day before a holiday, one hour shorter
};
constexpr int firstDayKind = int(DayKind::Holiday);
constexpr int lastDayKind = int(DayKind::Shortened);
QString dayKindName(DayKind kind);

// Hours are kept as minutes, so that a 36-hour week's 7.2-hour days add up exactly.
constexpr int minutesPerHour = 60;
int minutesOfHours(double hours);
double hoursOfMinutes(int minutes);
// "176", "1792,8": the hours as the ministry's norm tables print them.
QString hoursText(int minutes);

struct SpecialDay
{
    QDate date;
    DayKind kind = DayKind::Holiday;
    int minutes = 0; // planned on a working or shortened day; none on a holiday or day off
    QString note;

    bool isWorking() const { return kind == DayKind::WorkingDay || kind == DayKind::Shortened; }
};

// The planned minutes of each day of the week, Monday first.
struct WorkWeek
{
    std::array<int, 7> minutes{8 * minutesPerHour, 8 * minutesPerHour, 8 * minutesPerHour, 8 * minutesPerHour,
                               8 * minutesPerHour, 0, 0};

    int of(const QDate &date) const { return minutes[size_t(date.dayOfWeek() - 1)]; }
    int weekMinutes() const;
    // Labour Code art. 50: 40 hours; art. 53 shortens pre-holiday days of this week only.
    bool isNormalDuration() const { return weekMinutes() == 40 * minutesPerHour; }
};

// A span of days; a null end is open (martial law not yet ended, an employee
// not dismissed), a null beginning is from always.
struct DateRange
{
    QDate first;
    QDate last;

    bool contains(const QDate &date) const
    {
        return (first.isNull() || date >= first) && (last.isNull() || date <= last);
    }
};

// The norm of working time: working days and planned minutes.
struct Norm
{
    int days = 0;
    int minutes = 0;

    Norm &operator+=(const Norm &other)
    {
        days += other.days;
        minutes += other.minutes;
        return *this;
    }
    bool operator==(const Norm &) const = default;
};

// The working-time calendar: the week, the special days, the periods of
// martial law. While martial law holds, Law No. 2136-IX (art. 6) suspends the
// holidays, the shortened and the moved days: every day is the week's.
class WorkCalendar
{
public:
    WorkCalendar() = default;
    WorkCalendar(const WorkWeek &week, const QList<SpecialDay> &days, const QList<DateRange> &martialLaw);

    const WorkWeek &week() const { return m_week; }
    const SpecialDay *specialDay(const QDate &date) const;
    bool underMartialLaw(const QDate &date) const;
    // The special day that decides the date: none under martial law.
    const SpecialDay *effectiveSpecialDay(const QDate &date) const;

    // A day's planned minutes; for an employee none outside the employment.
    int plannedMinutes(const QDate &date) const;
    int plannedMinutes(const QDate &date, const DateRange &employment) const;

    Norm norm(const QDate &first, const QDate &last, const DateRange &employment = {}) const;
    Norm monthNorm(int year, int month, const DateRange &employment = {}) const;
    Norm yearNorm(int year, const DateRange &employment = {}) const;

private:
    WorkWeek m_week;
    QHash<QDate, SpecialDay> m_days;
    QList<DateRange> m_martialLaw;
};

} // namespace zevra::calendar
