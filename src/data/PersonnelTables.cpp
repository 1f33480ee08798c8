#include "data/PersonnelTables.h"

#include "data/Access.h"
#include "data/ChangeLog.h"
#include "data/ServerRoles.h"
#include "data/Database.h"
#include "data/Schema.h"

namespace zevra::data {

namespace {

void createAudited(Database &db, const char16_t *table)
{
    db.exec(Schema::createStatement(Schema::table(table), db.dialect().isSqlite()));
    ChangeLog::installTriggers(db, *ChangeLog::findAudited(table));
}

} // namespace

void addUnits(Database &db)
{
    createAudited(db, u"units");
    // The tree is walked from a unit down to the units under it.
    db.exec(QStringLiteral("CREATE INDEX units_parent ON units (unit_parent)"));
}

void addEmployeeRecords(Database &db)
{
    createAudited(db, u"employee_record");
    createAudited(db, u"employee_person");
    // One row per employee and date: the row in force on a day is the last one from before it.
    db.exec(QStringLiteral("CREATE UNIQUE INDEX employee_record_from ON employee_record (rec_tab_N, rec_from)"));
    // Who a unit covers, and whether a unit is named at all (a unit with employees stays).
    db.exec(QStringLiteral("CREATE INDEX employee_record_unit ON employee_record (rec_unit, rec_from)"));
}

void addLoginUnits(Database &db) { createAudited(db, u"login_unit"); }

void addRoles(Database &db)
{
    db.exec(Schema::createStatement(Schema::table(u"role_kind"), db.dialect().isSqlite()));
    for (Role role : Access::roles())
        db.exec(QStringLiteral("INSERT INTO role_kind (role_code, role_title) VALUES (?, ?)"), {Access::code(role), Access::title(role)});
    createAudited(db, u"user_role");
    createAudited(db, u"role_unit");
    db.exec(QStringLiteral("CREATE UNIQUE INDEX role_unit_login_unit ON role_unit (ru_login, ru_unit)"));
    db.exec(QStringLiteral("CREATE INDEX role_unit_unit ON role_unit (ru_unit)"));
    db.exec(QStringLiteral("INSERT INTO user_role (ur_login, ur_role) SELECT DISTINCT user_name, ? FROM users "
                           "WHERE user_name IS NOT NULL AND user_name <> ''"),
            {Access::code(Role::Administrator)});
    if (!db.dialect().isSqlite())
        ServerRoles::createPolicies(db);
}

QString unitTreeSql(const QString &seed)
{
    // UNION, not UNION ALL: a loop another program made in the tree ends the walk
    // instead of running for ever.
    return QStringLiteral("WITH RECURSIVE below(code) AS (%1 "
                          "UNION SELECT u.unit_code FROM units u JOIN below b ON u.unit_parent = b.code) ")
        .arg(seed);
}

QString unitInUseText()
{
    return QStringLiteral("Підрозділ не можна вилучити: у ньому є працівники або до нього входять інші підрозділи. "
                          "Підрозділ, який більше не діє, закривають: укажіть дату в стовпці «Закрито з».");
}

} // namespace zevra::data
