#pragma once

#include "calendar/WorkCalendar.h"

#include <QDate>
#include <QList>
#include <optional>

namespace zevra::calendar {

// One day of an absence entered over a range, with the whole hours it records.
struct AbsenceDay
{
    QDate date;
    int hours = 0;

    bool operator==(const AbsenceDay &) const = default;
};

// The days from `first` to `last` that an absence over them covers: every day,
// or only the calendar's working days (under martial law the holidays and
// shortened days do not hold, so a holiday then is a working day). Each day
// records `hours`, or with none the day's planned time, rounded to whole
// hours since the timesheet keeps whole hours (a 7.2-hour day of a 36-hour week
// records 7).
QList<AbsenceDay> absenceDays(const WorkCalendar &calendar, const QDate &first, const QDate &last, bool workingDaysOnly,
                              std::optional<int> hours);

} // namespace zevra::calendar
