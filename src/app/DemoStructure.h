#pragma once

#include <QDate>
#include <QList>

namespace zevra::data { class Database; }

namespace zevra::app {

// The demo's enterprise as units two levels deep, with the employees' HR
// records: a unit and a position from the day each was hired, their sex, some
// part-time or on a shorter day, and a few transferred on the 10th of a month
// of the last year. Employee i (numbered i + 1) was hired on hired[i].
void writeDemoStructure(data::Database &database, const QList<QDate> &hired, const QList<bool> &female, const QDate &today);

// The demo's leave entitlements and schedule: the additional leave for the
// shops' harmful conditions (art. 7) and the chief accountant's irregular day
// (art. 8), the leave of employees with children (art. 19) for one woman in
// six, the basic leave's days left on `booksFrom` (the demo timesheet's first
// day) for those hired before it, and the current year's schedule: each
// employee still at work plans the basic leave in one or two parts.
void writeDemoLeave(data::Database &database, const QList<QDate> &hired, const QList<QDate> &dismissed, const QList<bool> &female,
                    const QDate &booksFrom, const QDate &today);

} // namespace zevra::app
