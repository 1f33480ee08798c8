#include "calendar/TimesheetDay.h"

namespace zevra::calendar {

WorkedOfWhich &WorkedOfWhich::operator+=(const WorkedOfWhich &other)
{
    overtime += other.overtime;
    night += other.night;
    evening += other.evening;
    daysOff += other.daysOff;
    holidays += other.holidays;
    return *this;
}

DayReckoning reckonDay(int normMinutes, bool holiday, const QList<DayRecord> &records)
{
    DayReckoning day;
    int left = normMinutes; // of the norm, not yet absent or worked
    int largestAbsence = 0;
    QList<qsizetype> away; // entries waiting for what the norm leaves
    for (const DayRecord &r : records) {
        switch (r.counts) {
        case HoursCount::Absence: {
            const int counted = std::min(r.minutes, left);
            left -= counted;
            day.entries.push_back({r.code, counted, normMinutes > 0});
            if (normMinutes == 0)
                break;
            day.absences.push_back({r.group, counted});
            if (day.absenceDayGroup == 0 || counted > largestAbsence) {
                day.absenceDayGroup = r.group;
                largestAbsence = counted;
            }
            break;
        }
        case HoursCount::DayHours:
            day.entries.push_back({r.code, r.minutes});
            day.workedMinutes += r.minutes;
            left = std::max(0, left - r.minutes);
            break;
        case HoursCount::Evening:
        case HoursCount::Night:
            day.entries.push_back({r.code, r.minutes});
            (r.counts == HoursCount::Night ? day.ofWhich.night : day.ofWhich.evening) += r.minutes;
            break;
        case HoursCount::Overtime:
            day.entries.push_back({r.code, r.minutes});
            day.workedMinutes += r.minutes;
            day.ofWhich.overtime += r.minutes;
            break;
        case HoursCount::DayOffWork:
            day.entries.push_back({r.code, r.minutes});
            day.workedMinutes += r.minutes;
            (holiday ? day.ofWhich.holidays : day.ofWhich.daysOff) += r.minutes;
            break;
        case HoursCount::Away:
            away.push_back(day.entries.size());
            day.entries.push_back({r.code, 0, false});
            break;
        }
    }
    // A business trip takes the day's scheduled hours that no absence took.
    for (const qsizetype entry : std::as_const(away)) {
        day.entries[entry].minutes = left;
        day.entries[entry].hoursShown = left > 0;
        day.workedMinutes += left;
        left = 0;
    }
    if (left > 0) {
        day.entries.push_back({QString::fromUtf16(workedCode), left});
        day.workedMinutes += left;
    }
    if (day.isWorkedDay())
        day.absenceDayGroup = 0;
    return day;
}

} // namespace zevra::calendar
