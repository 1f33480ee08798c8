#pragma once

#include "export/FormSheet.h"
#include "export/ReportFile.h"

namespace zevra::reports {
class P5Reader;
class P5Report;
struct P5Timesheet;
} // namespace zevra::reports

namespace zevra::exports {

class XlsxWorkbook;

// Form П-5 as a worksheet laid out as on paper: the header in merged cells,
// the table's heading in four rows of their own heights (repeated on each
// printed page, panes frozen below it and after the employee's name; the
// narrow columns' names written upwards), four rows per employee (the codes
// of days 1–15 and «Х», their hours, the codes of days 16–31, their hours;
// the name over the position; the worked days, hours and «з них» over all
// four; the absences' days over their hours), then the unmapped reasons, the
// legend and the signatures, each line captioned. Hours and counts are
// numbers, the date of compiling a date; a day of two codes is text ("ТН/Р"
// over "3/5") shrunk to its cell. Written into the book as the reader reads
// the month, a block of employees at a time; returns the sheet's rows.
int writeP5Sheet(XlsxWorkbook &book, reports::P5Reader &reader, const QString &sheetName);

// The rows of the sheet: the table's heading, and where the blocks start.
constexpr int p5HeadingRow = 9;
constexpr int p5FirstBlockRow = p5HeadingRow + 4;
constexpr int p5BlockRows = 4;
// Its columns: the first day's, the worked days' (then all hours and the five
// of «з них»), the first absence column's.
constexpr int p5FirstDayColumn = 4;
constexpr int p5WorkedDaysColumn = p5FirstDayColumn + 16;
constexpr int p5FirstAbsenceColumn = p5WorkedDaysColumn + 2 + 5;

// A form's worksheet named by its unit: a name a workbook takes, none of `taken`.
QString p5SheetName(const QString &unit, const QStringList &taken);

// The form to a .pdf or an .xlsx file, by its extension (a worksheet per
// unit's form); throws zevra::Error.
SavedReport writeP5File(reports::P5Report &report, const QString &fileName);

} // namespace zevra::exports
