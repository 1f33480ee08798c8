#pragma once

#include <QList>

namespace zevra::calendar {

// A column of form П-5's totals that the hours of a code count in. Worked
// time has its own columns; the absences go in the form's numbered columns
// 1–10 (stored as 10 + the number) or under «інші».
struct TimesheetGroup
{
    int id;
    const char16_t *name;
};
const QList<TimesheetGroup> &timesheetGroups();
constexpr int otherAbsencesGroup = 21;

// A code of form П-5: the letter code, the two-digit code, what it means, its group.
struct TimesheetCode
{
    const char16_t *letter;
    const char16_t *digit;
    const char16_t *name;
    int group;
};
// The 30 codes of the form as approved by order No. 489 of the State
// Statistics Committee of Ukraine of 05.12.2008.
const QList<TimesheetCode> &standardTimesheetCodes();

// The reason names that plainly say their code, and the code they get.
struct KnownReason
{
    const char16_t *reasonName;
    const char16_t *letter;
};
const QList<KnownReason> &knownReasonNames();

} // namespace zevra::calendar
