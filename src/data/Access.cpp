#include "data/Access.h"

#include "data/Database.h"
#include "data/PersonnelTables.h"
#include "data/SqlParameters.h"
#include "dates/DateFormat.h"

#include <QDateTime>
#include <QSqlQuery>

namespace zevra::data {

namespace {

struct RoleText
{
    Role role;
    const char *code;
    const char16_t *title;
};

constexpr RoleText roleTexts[] = {
    {Role::Administrator, "admin", u"адміністратор"},
    {Role::HrOfficer, "hr", u"кадровик"},
    {Role::Timekeeper, "timekeeper", u"табельник"},
    {Role::Viewer, "viewer", u"перегляд"},
};

const RoleText &textOf(Role role)
{
    for (const RoleText &text : roleTexts)
        if (text.role == role)
            return text;
    return roleTexts[0];
}

// What each role may do: a unit's actions on the units given to it, unless it covers every unit.
bool roleAllows(Role role, Action action)
{
    switch (role) {
    case Role::Administrator:
        return true;
    case Role::HrOfficer:
        return action != Action::ManageUsers;
    case Role::Timekeeper:
        return action == Action::RecordAbsence || action == Action::ReadUnit || action == Action::ChangeWorkingMonth;
    case Role::Viewer:
        return action == Action::ReadUnit;
    }
    return false;
}

QString actionText(Action action)
{
    switch (action) {
    case Action::ManageUsers:
        return QStringLiteral("керувати користувачами та їхніми ролями");
    case Action::EditBooks:
        return QStringLiteral("змінювати довідники");
    case Action::EditEmployees:
        return QStringLiteral("змінювати працівників та їхні кадрові дані");
    case Action::CloseMonth:
        return QStringLiteral("закривати й відкривати місяці");
    case Action::ChangeWorkingMonth:
        return QStringLiteral("змінювати робочий період");
    case Action::BackUp:
        return QStringLiteral("робити й відновлювати резервні копії");
    case Action::RecordAbsence:
        return QStringLiteral("записувати невиходи");
    case Action::ReadUnit:
        return QStringLiteral("переглядати табель і звіти");
    }
    return {};
}

// What a write of each table is; a table not named here is the administrator's alone.
struct TableAction
{
    const char *table;
    Action action;
};

constexpr TableAction tableActions[] = {
    {"users", Action::ManageUsers},
    {"user_role", Action::ManageUsers},
    {"role_unit", Action::ManageUsers},
    {"role_kind", Action::ManageUsers},
    {"works", Action::EditEmployees},
    {"employee_record", Action::EditEmployees},
    {"employee_person", Action::EditEmployees},
    {"reason", Action::EditBooks},
    {"timesheet_group", Action::EditBooks},
    {"timesheet_code", Action::EditBooks},
    {"reason_code", Action::EditBooks},
    {"work_week", Action::EditBooks},
    {"day_kind", Action::EditBooks},
    {"special_day", Action::EditBooks},
    {"martial_law", Action::EditBooks},
    {"enterprise", Action::EditBooks},
    {"units", Action::EditBooks},
    {"closed_months", Action::CloseMonth},
    {"data_per", Action::ChangeWorkingMonth},
    {"tabel", Action::RecordAbsence},
};

bool isCommandLogin(const QString &login) { return login.isEmpty() || login.startsWith(QLatin1String("cli:")); }

std::optional<Grant> storedGrant(const Database &db, const QString &login)
{
    QSqlQuery role = db.exec(QStringLiteral("SELECT ur_role FROM user_role WHERE ur_login = ?"), {login});
    if (!role.next())
        return std::nullopt;
    Grant grant{login, Access::roleFromText(role.value(0).toString()).value_or(Role::Viewer), {}};
    role = QSqlQuery();
    QSqlQuery units = db.exec(QStringLiteral("SELECT ru_unit FROM role_unit WHERE ru_login = ? ORDER BY ru_unit"), {login});
    while (units.next())
        grant.units << units.value(0).toString();
    return grant;
}

QDate dateOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
}

} // namespace

QString Access::code(Role role) { return QString::fromLatin1(textOf(role).code); }
QString Access::title(Role role) { return QString::fromUtf16(textOf(role).title); }

QList<Role> Access::roles()
{
    QList<Role> all;
    for (const RoleText &text : roleTexts)
        all << text.role;
    return all;
}

std::optional<Role> Access::roleFromText(const QString &text)
{
    const QString typed = text.trimmed();
    for (const RoleText &role : roleTexts)
        if (typed.compare(QLatin1String(role.code), Qt::CaseInsensitive) == 0
            || typed.compare(QString::fromUtf16(role.title), Qt::CaseInsensitive) == 0)
            return role.role;
    return std::nullopt;
}

bool Access::allows(Role role, Action action) { return roleAllows(role, action); }

QString Access::unitsNotTakenText(Role role)
{
    return QStringLiteral("Роль «%1» діє в усіх підрозділах: підрозділи їй не надають.").arg(title(role));
}

Grant Access::grantOf(const Database &db)
{
    const QString login = db.login();
    if (!isCommandLogin(login)) {
        if (std::optional<Grant> grant = storedGrant(db, login))
            return *grant;
        // A clerk signs in with a row of `users`: one without a role (another tool
        // added it) may do nothing. A login of no clerk is a tool's own, as a command's.
        if (db.exec(QStringLiteral("SELECT 1 FROM users WHERE user_name = ?"), {login}).next())
            return Grant{login, Role::Viewer, {}};
    }
    if (!db.dialect().isSqlite()) {
        // A database without roles yet (an empty one an import fills) has no clerk of ours.
        QSqlQuery server = db.exec(QStringLiteral("SELECT session_user, to_regclass('user_role') IS NOT NULL"));
        const bool known = server.next() && server.value(1).toBool();
        const QString serverRole = known ? server.value(0).toString() : QString();
        server = QSqlQuery();
        if (known)
            if (std::optional<Grant> grant = storedGrant(db, serverRole))
                return *grant;
    }
    return Grant{login, Role::Administrator, {}};
}

void Access::checkSignIn(const Database &db, const QString &login)
{
    if (db.dialect().isSqlite())
        return;
    QSqlQuery server = db.exec(QStringLiteral("SELECT session_user"));
    const QString serverRole = server.next() ? server.value(0).toString() : QString();
    server = QSqlQuery();
    if (serverRole == login)
        return;
    const std::optional<Grant> own = storedGrant(db, login);
    if (!storedGrant(db, serverRole) && own && own->role == Role::Administrator)
        return;
    throw AccessDenied(QStringLiteral("На сервері кожен користувач входить під власною роллю сервера: з'єднання належить ролі «%1», "
                                      "а вхід — як «%2». Відкрийте базу даних як %2 (postgresql://%2@…).")
                           .arg(shownInput(serverRole), shownInput(login)));
}

AccessDenied Access::refusal(const Grant &grant, Action action)
{
    return AccessDenied(QStringLiteral("Роль «%1» не дозволяє %2. Нічого не змінено.").arg(title(grant.role), actionText(action)));
}

void Access::require(const Database &db, Action action)
{
    const Grant grant = grantOf(db);
    if (!allows(grant.role, action))
        throw refusal(grant, action);
}

QStringList Access::unitsReached(const Database &db, const Grant &grant)
{
    if (grant.coversEveryUnit() || grant.units.isEmpty())
        return {};
    QSqlQuery q = db.exec(unitTreeSql(QStringLiteral("SELECT ru_unit FROM role_unit WHERE ru_login = ?"))
                              + QStringLiteral("SELECT code FROM below ORDER BY code"),
                          {grant.login});
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

void Access::requireUnit(const Database &db, Action action, const QString &unit)
{
    const Grant grant = grantOf(db);
    if (!allows(grant.role, action))
        throw refusal(grant, action);
    if (grant.coversEveryUnit())
        return;
    const QString given = grant.units.isEmpty() ? QStringLiteral("жодного підрозділу не надано")
                                                : QStringLiteral("надано: ") + grant.units.join(QStringLiteral(", "));
    if (unit.trimmed().isEmpty())
        throw AccessDenied(QStringLiteral("Роль «%1» дозволяє %2 лише своїх підрозділів (%3): виберіть підрозділ.")
                               .arg(title(grant.role), actionText(action), given));
    if (!unitsReached(db, grant).contains(unit.trimmed()))
        throw AccessDenied(QStringLiteral("Роль «%1» дозволяє %2 лише своїх підрозділів (%3), а підрозділ «%4» до них не належить.%5")
                               .arg(title(grant.role), actionText(action), given, shownInput(unit.trimmed()),
                                    action == Action::ReadUnit ? QString() : QStringLiteral(" Нічого не змінено.")));
}

void Access::requireAbsence(const Database &db, int tabN, const QDate &day) { AbsenceRights(db).require(tabN, day); }

Access::AbsenceRights::AbsenceRights(const Database &db) : m_db(db), m_grant(grantOf(db))
{
    if (!allows(m_grant.role, Action::RecordAbsence))
        throw refusal(m_grant, Action::RecordAbsence);
    m_reached = unitsReached(db, m_grant);
}

void Access::AbsenceRights::require(int tabN, const QDate &day) const
{
    if (m_grant.coversEveryUnit())
        return;
    // The row in force that day, as the HR record reads it everywhere.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT rec_unit FROM employee_record WHERE rec_tab_N = ? AND rec_from < ? "
                                           "ORDER BY rec_from DESC LIMIT 1"),
                            {tabN, day.addDays(1).toString(Qt::ISODate)});
    const QString unit = q.next() ? q.value(0).toString() : QString();
    if (!unit.isEmpty() && m_reached.contains(unit))
        return;
    throw AccessDenied(QStringLiteral("Роль «%1» дозволяє %2 лише працівників своїх підрозділів (%3), а працівник №%4 на %5 %6. "
                                      "Нічого не змінено.")
                           .arg(title(m_grant.role), actionText(Action::RecordAbsence), m_grant.units.join(QStringLiteral(", ")))
                           .arg(tabN)
                           .arg(dates::shortDate(day),
                                unit.isEmpty() ? QStringLiteral("не належить до жодного підрозділу")
                                               : QStringLiteral("у підрозділі «%1»").arg(unit)));
}

namespace {

std::optional<Action> actionOfTable(QStringView table)
{
    for (const TableAction &entry : tableActions)
        if (table.compare(QLatin1String(entry.table), Qt::CaseInsensitive) == 0)
            return entry.action;
    return std::nullopt;
}

} // namespace

Access::EmployeesSeen Access::employeesSeen(const Database &db, const QString &column)
{
    const Grant grant = grantOf(db);
    if (grant.coversEveryUnit())
        return {};
    const QStringList reached = unitsReached(db, grant);
    if (reached.isEmpty())
        return {QStringLiteral("1 = 0"), {}};
    QVariantList values;
    for (const QString &unit : reached)
        values << unit;
    return {QStringLiteral("%1 IN (SELECT rec_tab_N FROM employee_record WHERE rec_unit IN (%2))").arg(column, valueMarks(reached.size())),
            values};
}

bool Access::mayWrite(const Database &db, QStringView table)
{
    if (table.compare(u"login_unit", Qt::CaseInsensitive) == 0)
        return true;
    return allows(grantOf(db).role, actionOfTable(table).value_or(Action::ManageUsers));
}

void Access::checkRowWrite(const Database &db, QStringView table, const RowRules::Row *before, const RowRules::Row *after)
{
    const std::optional<Action> action = actionOfTable(table);
    if (table.compare(u"login_unit", Qt::CaseInsensitive) == 0) {
        // Each login keeps its own working unit; the administrator anyone's.
        for (const RowRules::Row *row : {before, after})
            if (row && row->text(u"lu_login") != db.login())
                require(db, Action::ManageUsers);
        if (after)
            requireUnit(db, Action::ReadUnit, after->text(u"lu_unit"));
        return;
    }
    if (action != Action::RecordAbsence) {
        require(db, action.value_or(Action::ManageUsers));
        return;
    }
    const AbsenceRights rights(db);
    for (const RowRules::Row *row : {before, after})
        if (row)
            rights.require(row->value(u"tabel_tab_N").toInt(), dateOf(row->value(u"tabel_data")));
}

} // namespace zevra::data
