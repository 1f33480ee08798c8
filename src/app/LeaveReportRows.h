#pragma once

#include "reports/LeaveReport.h"

#include <QDate>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::app {

// The rows of «Залишки відпусток» on a date: every employee hired by then and
// not dismissed before the date's calendar year (one dismissed in it shows the
// days to compensate), or one employee, or those a unit covers on the date;
// a row per kind the employee has, the basic leave first.
// Each reading runs in one read transaction (on a server one snapshot) from
// its first row to its last, a block of employees read at a time.
reports::LeaveRowSource leaveReportRows(data::Database &database, const QDate &on, std::optional<qint64> employee, const QString &unit);

} // namespace zevra::app
