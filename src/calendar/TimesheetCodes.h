#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace zevra::calendar {

// How the hours of a group's codes count on a day of form П-5 (stored as
// timesheet_group.group_counts; see reckonDay).
enum class HoursCount {
    Absence = 1,    // taken out of the day's norm
    DayHours = 2,   // the day's own worked hours (Р, РС)
    Evening = 3,    // worked within the day, «з них вечірніх»
    Night = 4,      // worked within the day, «з них нічних»
    Overtime = 5,   // worked beyond the norm, added to the day
    DayOffWork = 6, // worked on a weekend or holiday, «з них вихідних», «святкових»
    Away = 7,       // a business trip: the day's scheduled hours as worked
};
constexpr int firstHoursCount = int(HoursCount::Absence);
constexpr int lastHoursCount = int(HoursCount::Away);
QString hoursCountName(HoursCount counts);
// A stored value as a count; none or one the program does not know reads as
// the group's by its number (worked below firstAbsenceGroup, else an absence).
HoursCount hoursCountOf(int group, const QVariant &stored);

// A column of form П-5's totals that the hours of a code count in. Worked
// time has its own columns; the absences go in the form's numbered columns
// 1–10 (stored as 10 + the number) or under «інші».
struct TimesheetGroup
{
    int id;
    const char16_t *name;
    HoursCount counts;
};
const QList<TimesheetGroup> &timesheetGroups();
constexpr int otherAbsencesGroup = 21;
// The group of business trips, worked away (added to the groups of earlier databases by an upgrade).
constexpr int businessTripGroup = 6;
// The groups below are worked time; from this one on, absences.
constexpr int firstAbsenceGroup = 11;
constexpr bool isAbsenceGroup(int group) { return group >= firstAbsenceGroup; }

// A code of form П-5: the letter code, the two-digit code, what it means, its group.
struct TimesheetCode
{
    const char16_t *letter;
    const char16_t *digit;
    const char16_t *name;
    int group;
};
// The code of the hours worked by the rules of the enterprise.
inline constexpr const char16_t *workedCode = u"Р";

// The 30 codes of the form as approved by order No. 489 of the State
// Statistics Committee of Ukraine of 05.12.2008.
const QList<TimesheetCode> &standardTimesheetCodes();

// A letter code as typed, in its one form: capitals of the Ukrainian
// alphabet, the Latin letters that look like Cyrillic ones (B, H, P, I...)
// folded into them, so that two codes never look the same in the grid, the
// drop-downs and the form's legend. Empty when the text holds anything else
// (another Latin letter, a digit, a space inside): not a code of the form.
QString foldedCodeLetter(const QString &typed);

// The reason names that plainly say their code, and the code they get.
struct KnownReason
{
    const char16_t *reasonName;
    const char16_t *letter;
};
const QList<KnownReason> &knownReasonNames();

} // namespace zevra::calendar
