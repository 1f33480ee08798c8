#pragma once

namespace zevra::data {

class Database;

// The schema step of leave entitlements, seeded with the law's defaults
// (Закон України «Про відпустки»): the basic leave of 24 calendar days every
// employee has (art. 6), the additional leaves of art. 7 and 8 and of
// employees with children (art. 19), and the absences that do not count
// towards the working year (art. 9); and the days each employee had left
// on a date before Zevra kept the books. The clerk corrects all of it.
void addLeaveEntitlements(Database &db);
// The schema step of the year's leave schedule (КЗпП art. 79; the law's art. 10).
void addLeaveSchedule(Database &db);
// The schema step that lets a server show a timekeeper and a viewer only the
// leave records of their units' employees; nothing to do in a SQLite file,
// where the program checks the roles.
void protectLeaveRecords(Database &db);

} // namespace zevra::data
