#include "data/PersonnelTables.h"

#include "data/ChangeLog.h"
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

QString unitInUseText()
{
    return QStringLiteral("Підрозділ не можна вилучити: у ньому є працівники або до нього входять інші підрозділи. "
                          "Підрозділ, який більше не діє, закривають: укажіть дату в стовпці «Закрито з».");
}

} // namespace zevra::data
