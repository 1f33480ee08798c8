#pragma once

#include "reports/LeaveScheduleReport.h"

#include <QString>

namespace zevra::data { class Database; }

namespace zevra::app {

// The rows of «Графік відпусток» for a year: every employee with a planned
// period in it (of those a unit covers in the year, or everyone), by unit and
// personnel number; each month's planned days and the days planned and taken
// in the year, holidays left out as in a leave (art. 5 of the law).
reports::SchedulePlan leaveScheduleRows(data::Database &database, int year, const QString &unit);

} // namespace zevra::app
