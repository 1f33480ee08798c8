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
reports::LeaveRows leaveReportRows(data::Database &database, const QDate &on, std::optional<qint64> employee, const QString &unit);

} // namespace zevra::app
