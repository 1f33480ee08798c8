#pragma once

#include <QDate>
#include <QString>

namespace zevra::data { class Database; }

namespace zevra::app {

// Realistic Ukrainian data for trying the program and for benchmarks:
// employees (some dismissed), the standard timesheet's absence kinds, absences
// spread over the period before `today`, the working period set to today's month.
struct DemoSize
{
    int employees = 40;
    int absences = 0;      // 0: about a year of absences for the employees
};

// Writes into an empty schema inside the caller's transaction.
void writeDemoData(data::Database &database, const DemoSize &size, const QDate &today);

} // namespace zevra::app
