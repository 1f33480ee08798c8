#pragma once

#include <QString>

namespace zevra::data { class Database; }

namespace zevra::app {

// The unit a login works in, as the working period is the month it works in:
// its timesheet and its reports cover that unit and the units under it. Empty:
// all units, as before any was chosen.
QString workingUnit(data::Database &database, const QString &login);
// Keeps the choice for the login; refuses (ValidationError) a unit the book lacks.
void setWorkingUnit(data::Database &database, const QString &login, const QString &unit);
// "Підрозділ: Цех №1" for the main window beside the period; empty for all units.
QString workingUnitCaption(data::Database &database, const QString &unit);

} // namespace zevra::app
