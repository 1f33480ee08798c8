#include "calendar/AbsenceDays.h"

#include <cmath>

namespace zevra::calendar {

QList<AbsenceDay> absenceDays(const WorkCalendar &calendar, const QDate &first, const QDate &last, bool workingDaysOnly,
                              std::optional<int> hours)
{
    QList<AbsenceDay> days;
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1)) {
        const int planned = calendar.plannedMinutes(day);
        if (workingDaysOnly && planned <= 0)
            continue;
        days << AbsenceDay{day, hours ? *hours : int(std::lround(hoursOfMinutes(planned)))};
    }
    return days;
}

} // namespace zevra::calendar
