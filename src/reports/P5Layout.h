#pragma once

#include "reports/ReportLayout.h"

namespace zevra::reports {

struct P5Timesheet;

// Form П-5 on A4 landscape pages, computed apart from drawing: the form's
// header on the first page, the table's heading on every page with a block
// of two lines per employee (days 1–15 and «Х», days 16–31; each day its
// code over its hours; the totals' days over their hours), then the line of
// unmapped reasons, the legend and the signatures; "Сторінка N з M" on each.
//
// Bands: "formHeader", "tableHeading", "employee" (items "number", "tabN",
// "name", "code1".."code31", "hours1".."hours31", "workedDays",
// "workedHours", "absenceDays0".., "absenceHours0".. by column), "rules"
// (the table's lines on a page), "unmapped", "legend", "signatures".
class P5Layout
{
public:
    static ReportLayout of(const P5Timesheet &form);

    // Item names, the same for every block.
    static const QString &codeItem(int day);
    static const QString &hoursItem(int day);
    static const QString &absenceDaysItem(int column);
    static const QString &absenceHoursItem(int column);
};

} // namespace zevra::reports
