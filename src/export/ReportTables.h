#pragma once

#include "export/ExportTable.h"

class TqrWorks1;

namespace zevra::reports {
class PieChart;
struct ReasonTotals;
} // namespace zevra::reports

// What each report shows, as a table for a spreadsheet.
namespace zevra::exports {

// One row per absence (personnel number, surname, name, patronymic, date,
// reason, hours), each employee closed by a total row, in the report's order;
// an employee without absences has the total row only. Walks the report's
// open datasets inside one read transaction.
ExportTable timesheetTable(TqrWorks1 &report);

// Reason, hours and share in percent, a row per slice.
ExportTable chartTable(const reports::PieChart &chart);

// A row per employee with the hours of each reason, the total and the days
// with an absence, and the total row.
ExportTable totalsTable(const reports::ReasonTotals &totals);

} // namespace zevra::exports
