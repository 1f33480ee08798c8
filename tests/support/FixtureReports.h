#pragma once

#include "reportengine/PrintableReport.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace zevra::data {
class Database;
}

namespace zevra::test {

// A report of the period opened as the report window opens it, by kind:
// "timesheet", "chart", "p5" (the month `from` falls in), else the totals by reason.
std::unique_ptr<reports::PrintableReport> fixtureReport(data::Database &db, const QString &kind, const QDateTime &from,
                                                        const QDateTime &to);

} // namespace zevra::test
