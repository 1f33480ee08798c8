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

// Why a unit stays in the book: employees' records or other units name it.
QString unitInUseText();

} // namespace zevra::data
