#pragma once

#include "calendar/TimesheetCodes.h"

#include <QList>
#include <QString>
#include <array>

namespace zevra::calendar {

// The hours a day of form П-5 worked «з них» (of them): beyond the norm, at
// night, in the evening, on a weekend, on a holiday.
struct WorkedOfWhich
{
    int overtime = 0;
    int night = 0;
    int evening = 0;
    int daysOff = 0;
    int holidays = 0;

    WorkedOfWhich &operator+=(const WorkedOfWhich &other);
    // In the order of the form's columns: overtime, night, evening, weekends, holidays.
    std::array<int, 5> inFormOrder() const { return {overtime, night, evening, daysOff, holidays}; }
    bool operator==(const WorkedOfWhich &) const = default;
};

// A recorded code of one day, with how its group counts its hours.
struct DayRecord
{
    QString code;
    int group = otherAbsencesGroup;
    HoursCount counts = HoursCount::Absence;
    int minutes = 0;
};

// One day of an employee by the deviation method, from the day's norm (the
// employee's own planned minutes) and what was recorded:
// - an absence takes its hours out of what is left of the norm, no more; on a
//   day without a norm (a weekend or holiday inside a leave) its code is shown
//   and nothing is counted, so a holiday is never a day of a leave;
// - the day's own hours (Р, РС) are worked in place of the norm's;
// - evening and night hours are worked hours of the day, shown «з них»;
// - overtime is added to the day, beyond its norm;
// - work on a day off adds its hours, «з них» on a holiday or a weekend;
// - a business trip is worked for what is left of the day's norm;
// - what is left of the norm after all of it is worked, as Р.
// A day with worked hours is a worked day; a day with a norm and none worked
// is a day of absence of the group of its longest absence.
struct DayReckoning
{
    struct Entry
    {
        QString code;
        int minutes = 0;
        bool hoursShown = true; // a code on a day without a norm shows no hours
    };
    struct GroupMinutes
    {
        int group = 0;
        int minutes = 0;
    };

    QList<Entry> entries; // the records in their order, then Р
    int workedMinutes = 0;
    WorkedOfWhich ofWhich;
    QList<GroupMinutes> absences; // the absence hours counted, by group, in the records' order
    int absenceDayGroup = 0;      // the group the day counts in as a day of absence; 0: none

    bool isWorkedDay() const { return workedMinutes > 0; }
};

DayReckoning reckonDay(int normMinutes, bool holiday, const QList<DayRecord> &records);

} // namespace zevra::calendar
