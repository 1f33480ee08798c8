#pragma once

#include "app/AbsenceRange.h"
#include "calendar/WorkCalendar.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::app {

// Leave entitlements and balances under Закон України «Про відпустки».
// Everything that tells how many days an employee is owed, has taken and
// has left is reckoned here, once, for every window, report and command.

// A kind of leave as the clerk keeps it (leave_kind).
struct LeaveKind
{
    int id = 0;
    QString name;
    int days = 0;            // a year
    QStringList codes;       // the timesheet codes its days are recorded under
    bool everyone = false;   // every employee has it (the basic leave, art. 6)
    bool calendarYear = false; // granted for the calendar year (art. 19), not the working year
    QString article;
};

// Who has a kind beyond those everyone has: one employee, a unit with the
// units under it, or a position; from a date, to a date or for good.
struct LeaveRight
{
    int kind = 0;
    std::optional<int> tabN;
    QString unit;
    QString position;
    QDate from;
    QDate to;
    std::optional<int> days; // none: the kind's
};

// The days of a kind an employee had left on a date, from the books kept
// before: the balance starts there, the years before it left out.
struct LeaveOpening
{
    QDate date;
    int left = 0;
};

// Where an employee was from a date (the HR record's unit and position).
struct Placement
{
    QDate from;
    QString unit;
    QString position;
};

// The facts of the database the balance is reckoned from, read once for any number of employees.
struct LeaveRules
{
    QList<LeaveKind> kinds;
    QList<LeaveRight> rights;
    // The codes whose days do not count towards the working year (art. 9).
    QSet<QString> stopCodes;
    QHash<QString, QString> unitParents;
    calendar::WorkCalendar calendar;

    static LeaveRules read(data::Database &database);
    // The rights that may cover an employee: those naming them, and those of a unit or a position.
    QList<const LeaveRight *> rightsFor(int tabN) const;
    const LeaveKind *kind(int id) const;
    // The kind a timesheet code's days are taken from; none for a code no kind uses.
    const LeaveKind *kindOfCode(const QString &code) const;
    // Every code the balance reads: the kinds' and the stop codes.
    QStringList codesRead() const;
    bool unitWithin(const QString &unit, const QString &ancestor) const;

private:
    // The rights by the employee they name (thousands of one employee's each), and the rest.
    QHash<int, QList<qsizetype>> m_employeeRights;
    QList<qsizetype> m_sharedRights;
};

// One employee's history as the balance needs it.
struct LeaveHistory
{
    int tabN = 0;
    QString surname;
    QString name;
    QString patronymic;
    QDate hired;
    QDate dismissed;
    QList<Placement> placements; // by date
    // Each day with a code the rules read, by date; a day may hold two codes.
    QList<std::pair<QDate, QString>> days;
    // The books' days left before Zevra, by kind.
    QList<std::pair<int, LeaveOpening>> openings;
};

// One year a kind of leave is granted for. `left` carries what the years
// before left (art. 24 keeps unused days owed until they are used or paid).
struct LeaveYear
{
    QDate first;
    QDate last;
    int owed = 0;
    int taken = 0;
    int left = 0;
};

struct KindBalance
{
    int kind = 0;
    QString name;
    QString article;
    QList<LeaveYear> years;
    int owed = 0;
    int taken = 0;
    int left = 0;
    // For an employee dismissed by the date: the unused days paid out (art. 24).
    int compensation = 0;
};

struct LeaveBalance
{
    int tabN = 0;
    QDate on;
    // The working year the date falls in (or the last one, after dismissal), as moved by the days that do not count.
    LeaveYear workingYear;
    // Days of the employment up to the date that did not count (art. 9).
    int daysNotCounted = 0;
    bool dismissed = false;
    QList<KindBalance> kinds;

    const KindBalance *of(int kind) const;
    // The basic leave's balance (the kind every employee has with the lowest number).
    const KindBalance *basic() const;
    // The unused days of every kind paid out on dismissal (art. 24).
    int compensationDays() const;
};

// The days of a leave that count as days of it: distinct dates, a public
// holiday inside the leave not counted (art. 5 of the law, КЗпП art. 73).
int leaveDayCount(const calendar::WorkCalendar &calendar, const QList<QDate> &dates);

// The balance of every kind the employee has on `on`:
// - the working year runs from the hire date for a year, moved later by each
//   day of an absence that does not count (art. 9);
// - in the first working year the leave is owed after six months of continuous
//   work (art. 10); days taken before then show as a balance below zero;
// - a kind granted for the calendar year (art. 19) is owed for each calendar year whole;
// - where the books before Zevra left a number of days on a date, the year
//   that date falls in owes those days and counts the days taken from it on,
//   the years before are left out;
// - unused days carry to the next year (art. 24, and art. 11's prohibition of
//   leaving a leave ungranted for two years running is the clerk's to watch);
// - an employee dismissed by the date is owed for the last, unfinished working
//   year days in proportion to its days worked, rounded up in the employee's
//   favour, and what is left is paid out (art. 24).
LeaveBalance leaveBalance(const LeaveRules &rules, const LeaveHistory &history, const QDate &on);
// The same read from the database for one employee.
LeaveBalance leaveBalance(data::Database &database, int tabN, const QDate &on);

// The histories of many employees read in one pass each over the tables, by
// personnel number: everyone (empty condition), or those of an SQL condition
// on the personnel number ("%1" stands for the column).
class LeaveHistories
{
public:
    LeaveHistories(data::Database &database, const LeaveRules &rules, const QString &condition = {}, const QVariantList &values = {});
    ~LeaveHistories();
    std::optional<LeaveHistory> next();

private:
    struct Cursors;
    std::unique_ptr<Cursors> m_cursors;
};

// The warning the range entry gives before a leave longer than the days
// left on its last day, naming each employee's balance: the days the entry
// would write that are not yet that leave's, holidays left out. Empty where
// the reason's code is no kind's, or the days fit.
QString leaveLongerWarning(data::Database &database, const AbsenceRange &range);

} // namespace zevra::app
