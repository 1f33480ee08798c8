#pragma once

#include "export/FormSheet.h"
#include "export/ReportFile.h"

namespace zevra::reports {
class P5Reader;
class P5Report;
struct P5Timesheet;
} // namespace zevra::reports

namespace zevra::exports {

// Form П-5 as a workbook of one worksheet laid out as on paper: the header in merged cells,
// the table's heading in three rows (repeated on each printed page, panes
// frozen below it and after the employee's name), four rows per employee
// (the codes of days 1–15 and «Х», their hours, the codes of days 16–31,
// their hours; the totals' days over their hours), then the unmapped
// reasons, the legend and the signatures. Hours and counts are numbers; a
// day of two codes is text ("ТН/Р" over "3/5"). Written as the reader reads
// the month, a block of employees at a time; returns the sheet's rows.
int writeP5Workbook(reports::P5Reader &reader, const QString &fileName);

// The rows of the sheet: the table's heading, and where the blocks start.
constexpr int p5HeadingRow = 9;
constexpr int p5FirstBlockRow = p5HeadingRow + 3;
constexpr int p5BlockRows = 4;

// The form to a .pdf or an .xlsx file, by its extension; throws zevra::Error.
SavedReport writeP5File(reports::P5Report &report, const QString &fileName);

} // namespace zevra::exports
