#pragma once

#include "calendar/WorkCalendar.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zevra::calendar {

struct Holiday
{
    QDate date;
    QString name;
};

// The public holidays of a year by the Labour Code's article 73 as it stood
// on each holiday's date, in date order.
QList<Holiday> publicHolidays(int year);

// The special days the Labour Code makes of a year on a week: the holidays;
// the day off a holiday on a weekend moves to, the next working day (art. 67);
// the working day before a holiday, one hour shorter on a week of normal
// duration (art. 53).
QList<SpecialDay> statutoryDays(int year, const WorkWeek &week);

// What a new calendar is seeded with for a year: the statutory days and the
// government's transfers over them. A worked Saturday keeps the hours of the
// weekday it replaces: the 2019 order made 28.12.2019 and 11.01.2020 7-hour days.
QList<SpecialDay> seedDays(int year, const WorkWeek &week);

} // namespace zevra::calendar
