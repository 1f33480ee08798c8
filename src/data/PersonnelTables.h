#pragma once

#include <QString>

namespace zevra::data {

class Database;

// The schema steps of the personnel structure: the book of structural units,
// then each employee's HR record (unit, position, schedule from a date) and sex.
void addUnits(Database &db);
void addEmployeeRecords(Database &db);
// Each login's working unit.
void addLoginUnits(Database &db);
// Each login's role and units; every login there is becomes an administrator,
// so that nothing changes until someone gives roles. On a server, the policies
// that keep each timekeeper's rows to their units as well (ServerRoles).
void addRoles(Database &db);

// The common table expression `below(code)`: the units `seed` selects (a
// statement of one column, its parameters bound first) and every unit under
// them at any depth. A statement starts with it and reads "SELECT code FROM below".
QString unitTreeSql(const QString &seed);

// Why a unit stays in the book: employees' records or other units name it.
QString unitInUseText();

} // namespace zevra::data
