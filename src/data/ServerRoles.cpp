#include "data/ServerRoles.h"

#include "base/Errors.h"
#include "data/Access.h"
#include "data/Database.h"
#include "data/PersonnelTables.h"
#include "data/Schema.h"
#include "data/Transaction.h"

#include <QSqlQuery>

#include <span>

namespace zevra::data {

namespace {

QString quotedName(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString roleList(std::initializer_list<Role> roles)
{
    QStringList codes;
    for (Role role : roles)
        codes << QStringLiteral("'%1'").arg(Access::code(role));
    return codes.join(QStringLiteral(", "));
}

// The functions run with the owner's rights (SECURITY DEFINER), so that a
// clerk needs no right on what they read, and with the schema they were made
// in, so that a clerk's search_path cannot put other tables in their place.
void createFunction(Database &db, const QString &signature, const QString &returns, const QString &body)
{
    db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS %2 LANGUAGE sql STABLE SECURITY DEFINER SET search_path FROM CURRENT "
                           "AS $body$ %3 $body$")
                .arg(signature, returns, body));
    // Only our group roles run them, through the policies.
    db.exec(QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(signature));
}

// Who sees which rows: the roles that reach every unit see them all; a
// timekeeper and a viewer the employees whose HR record places them, on some
// day, in their units (so a transfer's earlier rows still read whole), and the
// absences of a day the employee was in one of their units.
struct Policy
{
    const char *table;
    const char *name;
    const char *condition;
};

const Policy policies[] = {
    {"tabel", "tabel_by_unit", "zevra_sees_absence(tabel_tab_N, tabel_data)"},
    {"works", "works_by_unit", "zevra_sees_employee(tab_N)"},
    {"works_search", "works_search_by_unit", "zevra_sees_employee(tab_N)"},
    {"employee_record", "employee_record_by_unit", "zevra_sees_employee(rec_tab_N)"},
    {"employee_person", "employee_person_by_unit", "zevra_sees_employee(person_tab_N)"},
    // A clerk reads their own login's row (the password's check) and keeps their own working unit.
    {"users", "users_own", "user_name = session_user OR zevra_role() = '%1'"},
    {"login_unit", "login_unit_own", "lu_login = session_user OR zevra_role() = '%1'"},
};

// The leave records of one employee follow the employee; a right given to a
// unit or a position as a whole is the enterprise's rule, read by everyone.
const Policy leavePolicies[] = {
    {"leave_right", "leave_right_by_unit", "lr_tab_N IS NULL OR zevra_sees_employee(lr_tab_N)"},
    {"leave_opening", "leave_opening_by_unit", "zevra_sees_employee(lo_tab_N)"},
    {"leave_plan", "leave_plan_by_unit", "zevra_sees_employee(lp_tab_N)"},
};

void enablePolicies(Database &db, std::span<const Policy> tablePolicies)
{
    for (const Policy &policy : tablePolicies) {
        db.exec(QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(QLatin1String(policy.table)));
        db.exec(QStringLiteral("CREATE POLICY %1 ON %2 USING (%3)")
                    .arg(QLatin1String(policy.name), QLatin1String(policy.table),
                         QString::fromLatin1(policy.condition).replace(QStringLiteral("%1"), Access::code(Role::Administrator))));
    }
}

// The tables each group may write, beyond reading every table of ours.
QStringList writtenTables(Role role)
{
    switch (role) {
    case Role::Viewer:
        return {QStringLiteral("login_unit")};
    case Role::Timekeeper:
        return {QStringLiteral("tabel"), QStringLiteral("data_per"), QStringLiteral("login_unit")};
    case Role::HrOfficer:
    case Role::Administrator:
        break;
    }
    // Every table of ours but the log, the schema's own and (for the HR office) the logins.
    static const QStringList neverWritten{QStringLiteral("change_log"), QStringLiteral("zevra_schema"), QStringLiteral("schema_upgrades"),
                                          QStringLiteral("role_kind")};
    static const QStringList logins{QStringLiteral("users"), QStringLiteral("user_role"), QStringLiteral("role_unit")};
    QStringList tables;
    for (const SchemaTable &table : Schema::all()) {
        const QString name = table.nameText();
        if (table.isView || !Schema::isOn(table, false) || neverWritten.contains(name) || (role == Role::HrOfficer && logins.contains(name)))
            continue;
        tables << name;
    }
    return tables;
}

bool roleExists(Database &db, const QString &name)
{
    return db.exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {name}).next();
}

void grantGroup(Database &db, const QString &group, Role role)
{
    const QString quoted = quotedName(group);
    if (!roleExists(db, group))
        db.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(quoted));
    QSqlQuery database = db.exec(QStringLiteral("SELECT current_database(), current_schema()"));
    database.next();
    db.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(quotedName(database.value(0).toString()), quoted));
    db.exec(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(quotedName(database.value(1).toString()), quoted));
    QStringList all;
    for (const SchemaTable &table : Schema::all())
        if (Schema::isOn(table, false))
            all << table.nameText();
    // Grants are given anew each time: what a group held before and lost is taken back.
    db.exec(QStringLiteral("REVOKE ALL ON %1 FROM %2").arg(all.join(QStringLiteral(", ")), quoted));
    db.exec(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(all.join(QStringLiteral(", ")), quoted));
    const QStringList written = writtenTables(role);
    if (!written.isEmpty())
        db.exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2").arg(written.join(QStringLiteral(", ")), quoted));
    // The log's triggers write its rows with its owner's rights: a clerk may
    // read the log, never add, change or delete a row of it.
    for (const QString &function : ServerRoles::serverFunctions())
        db.exec(QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(function, quoted));
}

bool isMember(Database &db, const QString &group, const QString &login)
{
    return db.exec(QStringLiteral("SELECT 1 FROM pg_auth_members a JOIN pg_roles g ON g.oid = a.roleid JOIN pg_roles m ON m.oid = a.member "
                                  "WHERE g.rolname = ? AND m.rolname = ?"),
                   {group, login})
        .next();
}

// A server role that may pass the policies or disable the triggers.
QString mightyRole(Database &db, const QString &login)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT r.rolsuper OR r.rolbypassrls, EXISTS (SELECT 1 FROM pg_class c WHERE c.relowner = r.oid "
                                         "AND c.relnamespace = current_schema()::regnamespace) FROM pg_roles r WHERE r.rolname = ?"),
                          {login});
    if (!q.next())
        return {};
    if (q.value(0).toBool())
        return QStringLiteral("серверна роль «%1» — суперкористувач або оминає політики рядків").arg(login);
    if (q.value(1).toBool())
        return QStringLiteral("серверна роль «%1» володіє таблицями бази даних").arg(login);
    return {};
}

} // namespace

QStringList ServerRoles::serverFunctions()
{
    return {QStringLiteral("zevra_role()"), QStringLiteral("zevra_sees_unit(text)"), QStringLiteral("zevra_sees_employee(integer)"),
            QStringLiteral("zevra_sees_absence(integer, timestamp)")};
}

QString ServerRoles::groupRole(const Database &db, Role role)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT current_database()"));
    q.next();
    return q.value(0).toString() + u'_' + Access::code(role);
}

void ServerRoles::createPolicies(Database &db)
{
    createFunction(db, QStringLiteral("zevra_role()"), QStringLiteral("text"),
                   QStringLiteral("SELECT ur_role FROM user_role WHERE ur_login = session_user"));
    createFunction(db, QStringLiteral("zevra_sees_unit(unit text)"), QStringLiteral("boolean"),
                   QStringLiteral("SELECT CASE WHEN zevra_role() IN (%1) THEN true WHEN $1 IS NULL THEN false ELSE $1 IN (%2 SELECT code FROM below) END")
                       .arg(roleList({Role::Administrator, Role::HrOfficer}),
                            unitTreeSql(QStringLiteral("SELECT ru_unit FROM role_unit WHERE ru_login = session_user"))));
    createFunction(db, QStringLiteral("zevra_sees_employee(tab integer)"), QStringLiteral("boolean"),
                   QStringLiteral("SELECT zevra_role() IN (%1) OR EXISTS (SELECT 1 FROM employee_record WHERE rec_tab_N = $1 "
                                  "AND zevra_sees_unit(rec_unit))")
                       .arg(roleList({Role::Administrator, Role::HrOfficer})));
    // The row of the HR record in force that day, as the program reads it.
    createFunction(db, QStringLiteral("zevra_sees_absence(tab integer, day timestamp)"), QStringLiteral("boolean"),
                   QStringLiteral("SELECT zevra_role() IN (%1) OR zevra_sees_unit((SELECT rec_unit FROM employee_record WHERE rec_tab_N = $1 "
                                  "AND rec_from < date_trunc('day', $2) + interval '1 day' ORDER BY rec_from DESC LIMIT 1))")
                       .arg(roleList({Role::Administrator, Role::HrOfficer})));
    enablePolicies(db, policies);
    // The rules of one reason a day lock the employee's row, which a timekeeper
    // may not change: they run with the owner's rights, as the references' own checks do.
    db.exec(QStringLiteral("ALTER FUNCTION zevra_absence_rules() SECURITY DEFINER SET search_path FROM CURRENT"));
    // A view reads with its owner's rights, who passes every policy, unless told otherwise.
    db.exec(QStringLiteral("ALTER VIEW Now_works SET (security_invoker = true)"));
}

void ServerRoles::createLeavePolicies(Database &db) { enablePolicies(db, leavePolicies); }

QStringList ServerRoles::apply(Database &db)
{
    Access::require(db, Action::ManageUsers);
    if (db.dialect().isSqlite())
        throw Error(QStringLiteral("Ролі сервера є лише в базі даних PostgreSQL; у файлі SQLite ролі перевіряє програма."));
    QStringList done;
    Transaction transaction(db);
    for (Role role : Access::roles())
        grantGroup(db, groupRole(db, role), role);
    QSqlQuery logins = db.exec(QStringLiteral("SELECT ur_login, ur_role FROM user_role ORDER BY ur_login"));
    QList<QPair<QString, Role>> rows;
    while (logins.next())
        rows.append({logins.value(0).toString(), Access::roleFromText(logins.value(1).toString()).value_or(Role::Viewer)});
    for (const auto &[login, role] : rows) {
        const QString mighty = mightyRole(db, login);
        if (!mighty.isEmpty()) {
            if (role != Role::Administrator)
                throw AccessDenied(QStringLiteral("Логін «%1» має роль «%2», але %3: така роль оминула б права, тож ролі сервера "
                                                  "не змінено. Дайте клеркові окрему серверну роль.")
                                       .arg(login, Access::title(role), mighty));
            done << QStringLiteral("%1: %2, права власника не змінено").arg(login, mighty);
            continue;
        }
        if (!roleExists(db, login)) {
            db.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(quotedName(login)));
            done << QStringLiteral("%1: створено серверну роль (пароль дає адміністратор бази даних)").arg(login);
        }
        for (Role other : Access::roles())
            if (other != role && isMember(db, groupRole(db, other), login))
                db.exec(QStringLiteral("REVOKE %1 FROM %2").arg(quotedName(groupRole(db, other)), quotedName(login)));
        db.exec(QStringLiteral("GRANT %1 TO %2").arg(quotedName(groupRole(db, role)), quotedName(login)));
        done << QStringLiteral("%1: роль «%2»").arg(login, Access::title(role));
    }
    // A login no longer in the roles table keeps no group of ours.
    for (Role role : Access::roles()) {
        QSqlQuery members = db.exec(QStringLiteral("SELECT m.rolname FROM pg_auth_members a JOIN pg_roles g ON g.oid = a.roleid "
                                                   "JOIN pg_roles m ON m.oid = a.member WHERE g.rolname = ? "
                                                   "AND m.rolname NOT IN (SELECT ur_login FROM user_role)"),
                                    {groupRole(db, role)});
        QStringList gone;
        while (members.next())
            gone << members.value(0).toString();
        for (const QString &login : gone) {
            db.exec(QStringLiteral("REVOKE %1 FROM %2").arg(quotedName(groupRole(db, role)), quotedName(login)));
            done << QStringLiteral("%1: більше не має ролі в цій базі даних").arg(login);
        }
    }
    transaction.commit();
    return done;
}

} // namespace zevra::data
