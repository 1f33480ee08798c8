#pragma once

#include "calendar/WorkCalendar.h"

namespace zevra::data {

class Database;

// The schema step that adds the timesheet codes of form П-5 and the
// working-time calendar, seeded: the codes and their groups, the codes of the
// reasons whose names say them, the 40-hour week, the holidays, moved and
// shortened days of 2010–2035 and the government's confirmed transfers, the
// martial law from 24.02.2022. Runs inside the step's transaction.
void addWorkCalendar(Database &db);

// The schema step that says how each group of codes counts its hours on a day
// (the groups as seeded; a business trip is worked away, its code moved out of
// the other absences where the clerk left it there).
void addHoursCounting(Database &db);

// The years the calendar is seeded for.
constexpr int firstSeededYear = 2010;
constexpr int lastSeededYear = 2035;

// Gives a code to every reason without one whose name plainly says it
// ("Лікарняний": ТН); no other reason is guessed. Returns how many it gave.
int mapKnownReasons(Database &db);

// The calendar as the database keeps it.
calendar::WorkCalendar loadWorkCalendar(const Database &db);

} // namespace zevra::data
