#pragma once

#include "export/ExportTable.h"

class TqrAnaliz;
class TqrWorks1;

namespace zevra::reports {
class LeaveReport;
class LeaveScheduleReport;
class TotalsReport;
} // namespace zevra::reports

// What each report shows, as sheets of a workbook; the first sheet is the
// data, and what a CSV file holds.
namespace zevra::exports {

// «Невиходи»: one row per absence (personnel number, surname, name,
// patronymic, date, reason, hours) in the report's order, and nothing else:
// a table a pivot takes. «Підсумки»: one row per employee of the report with
// the hours of the period, an employee without absences with none. Walks the
// report's open datasets inside one read transaction.
ExportBook timesheetBook(TqrWorks1 &report);

// Reason, hours and share in percent, a row per slice, and the pie chart of them.
ExportBook chartBook(const TqrAnaliz &report);

// A row per employee with the hours of each reason, the total and the days
// with an absence, and the total row (which a CSV file leaves out).
ExportBook totalsBook(reports::TotalsReport &report);

// A row per employee and kind of leave: the working year, the days owed, taken, left and to compensate.
ExportBook leaveBook(reports::LeaveReport &report);

// A row per employee with a planned leave: the unit, each month's planned days, the periods, the days planned and taken.
ExportBook scheduleBook(reports::LeaveScheduleReport &report);

} // namespace zevra::exports
