#pragma once

#include "app/AbsenceRange.h"

#include <QDate>
#include <QList>

namespace zevra::data { class Database; }

namespace zevra::app {

// Writes an absence over a range of days into the timesheet, as the clerk
// would type it row by row in the working month: one row a day for each
// employee, the days chosen by the working-time calendar. A day that already
// has an absence of the same reason for the employee is skipped and reported.
// A day that holds another reason is written beside it, but one whose hours
// would then pass the employee's norm for the day is refused unless the clerk
// confirmed it (AbsenceRange::beyondNormConfirmed), and then named in the summary.
// Everything goes in one transaction: a refusal anywhere (a reason or an
// employee another user deleted meanwhile) leaves nothing written. The reason
// and each employee are read again under locks (SQLite's write lock on the
// file; on PostgreSQL the reason's row kept from deletion and each employee's
// row held), so two clerks entering the same days one after the other skip
// rather than double them.
class AbsenceRangeEntry
{
public:
    // Only the month and year of `workingPeriod` matter; an invalid one admits no date.
    AbsenceRangeEntry(data::Database &database, const QDate &workingPeriod);

    // Refuses a request the timesheet would refuse (ValidationError), before anything is read or written.
    void check(const AbsenceRange &range) const;
    // The days of the range that already hold another absence, read before
    // anything is written, so that the dialog names them first.
    QList<AbsenceClash> clashes(const AbsenceRange &range) const;
    // Checks, then writes; one result per employee, in the request's order.
    QList<AbsenceRangeResult> write(const AbsenceRange &range);
    // How an employee is named in the results and in AbsenceRange::namesAsRead.
    static QString employeeName(const QString &surname, const QString &name);

    // The clerk's summary of a finished entry: rows written in all, each
    // employee's count where there are several, the days skipped.
    static QString summary(const QList<AbsenceRangeResult> &results, const QString &reasonName);
    // The question the dialog asks before writing over days that hold another
    // absence; each day names its employee where the request has several.
    static QString clashQuestion(const AbsenceRange &range, const QList<AbsenceClash> &clashes, const QString &reasonName);

private:
    class Reading;
    QDate checkedDate(const QDate &date) const;

    data::Database &m_database;
    QDate m_month; // the first day of the working month, or invalid
};

} // namespace zevra::app
