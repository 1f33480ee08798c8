#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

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

// An employee's own working time from the HR record. Unset parts are the
// calendar's: its hours of each day (shortened days included) and its days of
// the week.
struct PersonalSchedule
{
    std::optional<int> dayMinutes; // a full day's minutes, before the share
    QString weekDays;              // digits 1 (Monday) to 7 (Sunday); empty: the calendar's
    double share = 1.0;            // of a full rate: 0.5 for half-time

    bool worksOn(const QDate &date) const { return weekDays.contains(QChar(u'0' + date.dayOfWeek())); }
    bool isCalendars() const { return !dayMinutes && weekDays.isEmpty() && share == 1.0; }
};

// The working-time calendar: the week, the special days, the periods of
// martial law. While martial law holds, Law No. 2136-IX (art. 6) suspends the
// holidays, the shortened and the moved days: every day is the week's.
// The day art. 6 of Law No. 2136-IX, which suspends art. 53, 67 (parts 3–5)
// and 71–73 of the Labour Code under martial law, came into force.
inline const QDate holidaySuspensionInForce{2022, 3, 24};

class WorkCalendar
{
public:
    WorkCalendar() = default;
    WorkCalendar(const WorkWeek &week, const QList<SpecialDay> &days, const QList<DateRange> &martialLaw);

    const WorkWeek &week() const { return m_week; }
    const SpecialDay *specialDay(const QDate &date) const;
    bool underMartialLaw(const QDate &date) const;
    // Whether martial law suspends the holidays, moved and shortened days on
    // the date: from the day Law No. 2136-IX came into force (24.03.2022).
    bool holidaysSuspended(const QDate &date) const;
    // The same calendar were martial law lifted: the peacetime norms that the
    // trade press publishes beside the martial-law ones.
    WorkCalendar peacetime() const;
    // The special day that decides the date: none while the holidays are
    // suspended, nor a day off moved from a holiday that fell while they were.
    const SpecialDay *effectiveSpecialDay(const QDate &date) const;

    // A day's planned minutes; for an employee none outside the employment.
    int plannedMinutes(const QDate &date) const;
    int plannedMinutes(const QDate &date, const DateRange &employment) const;
    // An employee's planned minutes on their own schedule: a holiday and a day
    // off of the calendar hold for everyone, a Saturday worked in place of a
    // weekday too; otherwise the schedule's days of the week, its day's hours
    // (one hour less on a shortened day) times its share.
    int plannedMinutes(const QDate &date, const DateRange &employment, const PersonalSchedule &schedule) const;
    // A public holiday that holds on the date (none under martial law).
    bool isHoliday(const QDate &date) const;

    Norm norm(const QDate &first, const QDate &last, const DateRange &employment = {}) const;
    Norm monthNorm(int year, int month, const DateRange &employment = {}) const;
    Norm yearNorm(int year, const DateRange &employment = {}) const;

private:
    WorkWeek m_week;
    QHash<QDate, SpecialDay> m_days;
    QList<DateRange> m_martialLaw;
};

} // namespace zevra::calendar
