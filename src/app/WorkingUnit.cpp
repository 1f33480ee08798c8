#include "app/WorkingUnit.h"

#include "app/Units.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/Transaction.h"

#include <QSqlQuery>

namespace zevra::app {

QString workingUnit(data::Database &database, const QString &login)
{
    // A timekeeper or a viewer works in one of their units: the one chosen
    // while it is still theirs, else the first given.
    const data::Grant grant = data::Access::grantOf(database);
    QSqlQuery q = database.exec(QStringLiteral("SELECT lu_unit FROM login_unit WHERE lu_login = ?"), {login});
    const QString chosen = q.next() ? q.value(0).toString() : QString();
    q = QSqlQuery();
    if (grant.coversEveryUnit() || grant.login != login)
        return chosen;
    const QStringList reached = data::Access::unitsReached(database, grant);
    return reached.contains(chosen) ? chosen : grant.units.value(0);
}

void setWorkingUnit(data::Database &database, const QString &login, const QString &unit)
{
    const QString code = unit.trimmed();
    data::Transaction transaction(database);
    if (!code.isEmpty())
        existingUnit(database, code);
    if (login != database.login())
        data::Access::require(database, data::Action::ManageUsers);
    data::Access::requireUnit(database, data::Action::ReadUnit, code);
    database.exec(QStringLiteral("DELETE FROM login_unit WHERE lu_login = ?"), {login});
    if (!code.isEmpty())
        database.exec(QStringLiteral("INSERT INTO login_unit (lu_login, lu_unit) VALUES (?, ?)"), {login, code});
    transaction.commit();
}

QString workingUnitCaption(data::Database &database, const QString &unit)
{
    if (unit.isEmpty())
        return {};
    const UnitDetails details = unitDetails(database, unit);
    return QStringLiteral("Підрозділ: %1").arg(details.name.isEmpty() ? unit : details.name);
}

} // namespace zevra::app
