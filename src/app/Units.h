#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zevra::data { class Database; }

namespace zevra::app {

// The rules of the book of structural units, whatever front-end edits it.

// Refuses (ValidationError) a unit without a code or a name, and one that
// would belong to itself or to a unit under it (the tree would have no root).
// A closed unit keeps its employees' past, so its date is not checked against them.
void checkUnitPost(data::Database &database, const QString &code, const QString &name, const QString &parent);
// Refuses (ValidationError) deleting a unit that an employee's record or
// another unit names: such a unit is closed instead.
void checkUnitDeletion(data::Database &database, const QString &code);

// The unit and every unit under it, at any depth: the codes, the unit first.
// An empty code (all units) gives an empty list.
QStringList unitAndBelow(data::Database &database, const QString &code);
// The same in SQL, with one parameter, the unit's code: the statement that
// lists the codes, and the common table expression `below(code)` that a
// statement starts with to narrow itself to "IN (SELECT code FROM below)".
QString unitAndBelowSql();
QString unitTreeSql();

// A unit's name and head, as the book holds them; empty for a code it lacks.
struct UnitDetails
{
    QString code;
    QString name;
    QString head;
    QString parent;
    QDate closed;
};
UnitDetails unitDetails(data::Database &database, const QString &code);
// Throws ValidationError for a code the book lacks, telling it as typed.
UnitDetails existingUnit(data::Database &database, const QString &code);

// A unit as a clerk picks it from a list: "Ц1 — Цех №1".
struct UnitChoice
{
    QString code;
    QString caption;
};
// The units to pick from, by code: all of them (a closed unit's months gone
// by are still reported), or only those in use and `kept` even if closed since.
enum class ClosedUnits { Listed, LeftOut };
// A timekeeper's or a viewer's list holds their own units (and those under them) alone.
QList<UnitChoice> unitChoices(data::Database &database, ClosedUnits closed, const QString &kept = {});
// Whether the login may pick "every unit" (its role reaches them all).
bool everyUnitOffered(data::Database &database);

} // namespace zevra::app
