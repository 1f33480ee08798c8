#include "app/Units.h"

#include "base/Errors.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/PersonnelTables.h"

#include <QSqlQuery>
#include <algorithm>

namespace zevra::app {

namespace {

QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

} // namespace

QString unitTreeSql()
{
    return data::unitTreeSql(QStringLiteral("SELECT unit_code FROM units WHERE unit_code = ?"));
}

QString unitAndBelowSql() { return unitTreeSql() + QStringLiteral("SELECT code FROM below"); }

QStringList unitAndBelow(data::Database &database, const QString &code)
{
    if (code.trimmed().isEmpty())
        return {};
    QSqlQuery q = database.exec(unitAndBelowSql(), {code.trimmed()});
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    // The unit itself first, the rest by code, so that a list reads alike every time.
    if (codes.removeOne(code.trimmed()))
        codes.prepend(code.trimmed());
    std::sort(codes.begin() + qMin<qsizetype>(1, codes.size()), codes.end());
    return codes;
}

void checkUnitPost(data::Database &database, const QString &code, const QString &name, const QString &parent)
{
    const QString unit = code.trimmed();
    if (unit.isEmpty())
        throw ValidationError(QStringLiteral("Не вказано код підрозділу."));
    if (name.trimmed().isEmpty())
        throw ValidationError(QStringLiteral("Не вказано назву підрозділу «%1».").arg(shownInput(unit)));
    const QString above = parent.trimmed();
    if (above.isEmpty())
        return;
    if (above == unit || unitAndBelow(database, unit).contains(above))
        throw ValidationError(QStringLiteral("Підрозділ «%1» не може входити до «%2»: «%2» сам входить до нього.")
                                  .arg(shownInput(unit), shownInput(above)));
    existingUnit(database, above);
}

void checkUnitDeletion(data::Database &database, const QString &code)
{
    QSqlQuery named = database.exec(QStringLiteral("SELECT 1 FROM employee_record WHERE rec_unit = ? "
                                                   "UNION ALL SELECT 1 FROM units WHERE unit_parent = ?"),
                                    {code.trimmed(), code.trimmed()});
    if (named.next())
        throw ValidationError(data::unitInUseText());
}

UnitDetails unitDetails(data::Database &database, const QString &code)
{
    QSqlQuery q = database.exec(QStringLiteral("SELECT unit_code, unit_name, unit_head, unit_parent, %1 FROM units WHERE unit_code = ?")
                                    .arg(database.dialect().selectColumn(QStringLiteral("unit_closed"), data::FieldType::DateTime)),
                                {code.trimmed()});
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(), q.value(3).toString(),
            storedDate(q.value(4))};
}

QList<UnitChoice> unitChoices(data::Database &database, ClosedUnits closed, const QString &kept)
{
    // A timekeeper or a viewer picks among their own units alone (read first:
    // a statement run while another's rows are read on a server discards them).
    const data::Grant grant = data::Access::grantOf(database);
    const QStringList reached = data::Access::unitsReached(database, grant);
    QSqlQuery units = closed == ClosedUnits::Listed
        ? database.exec(QStringLiteral("SELECT unit_code, unit_name FROM units ORDER BY unit_code"))
        : database.exec(QStringLiteral("SELECT unit_code, unit_name FROM units WHERE unit_closed IS NULL OR unit_code = ? ORDER BY unit_code"),
                        {kept});
    QList<UnitChoice> choices;
    while (units.next())
        if (grant.coversEveryUnit() || reached.contains(units.value(0).toString()))
            choices.append({units.value(0).toString(), QStringLiteral("%1 — %2").arg(units.value(0).toString(), units.value(1).toString().trimmed())});
    return choices;
}

bool everyUnitOffered(data::Database &database) { return data::Access::grantOf(database).coversEveryUnit(); }

UnitDetails existingUnit(data::Database &database, const QString &code)
{
    UnitDetails unit = unitDetails(database, code);
    if (unit.code.isEmpty())
        throw ValidationError(QStringLiteral("Немає підрозділу з кодом «%1»: оберіть наявний у довіднику підрозділів.").arg(shownInput(code.trimmed())));
    return unit;
}

} // namespace zevra::app
