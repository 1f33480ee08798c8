#include "data/SchemaSteps.h"

#include "data/AbsenceRules.h"
#include "base/Errors.h"

#include "data/Database.h"
#include "data/ChangeLog.h"
#include "data/ClosedMonthDigests.h"
#include "data/EmployeeSearchKeys.h"
#include "data/EnterpriseDetails.h"
#include "data/LeaveTables.h"
#include "data/PersonnelTables.h"
#include "data/Schema.h"
#include "data/WorkCalendarData.h"

namespace zevra::data {

namespace {

// Version 2: the database keeps a record of the upgrades it went through, so
// that whoever supports the clerk can tell which program changed it and when.
void addUpgradeHistory(Database &db)
{
    db.exec(Schema::createStatement(Schema::table(u"schema_upgrades"), db.dialect().isSqlite()));
}

// Version 4: who changed what, and the months that stay closed; the engine
// logs every change and refuses writes into a closed month, for every program.
void addChangeLogAndClosedMonths(Database &db)
{
    ChangeLog::createTables(db);
}

// Version 5: a login names one user, so that two `zevra user add` at once
// cannot make two. Rows an older program left under one login are each some
// clerk's way in, and which password should stay is not ours to choose: the
// step then changes nothing and names them, so that whoever keeps the
// database leaves one row each and opens it again.
void makeLoginsUnique(Database &db)
{
    QSqlQuery repeated = db.exec(QStringLiteral("SELECT user_name, count(*) FROM users WHERE user_name IS NOT NULL "
                                                "GROUP BY user_name HAVING count(*) > 1 ORDER BY user_name"));
    QStringList logins;
    while (repeated.next())
        logins << QStringLiteral("«%1» (%2)").arg(shownInput(repeated.value(0).toString())).arg(repeated.value(1).toInt());
    if (!logins.isEmpty())
        throw DatabaseError(QStringLiteral("у таблиці users кілька рядків одного логіна: %1. Зевра не вибирає, чий пароль лишити: "
                                           "залиште по одному рядку кожного з цих логінів засобами бази даних (sqlite3, psql) і "
                                           "відкрийте базу даних знову. Цей крок нічого в ній не змінив.")
                                .arg(logins.join(QStringLiteral(", "))),
                            {}, DatabaseError::Kind::Schema);
    db.exec(Schema::createIndexStatement(Schema::index(u"users_user_name_unique")));
}

// Version 9: the reports of a year and more read the absences from an index
// alone, never from the table: by date for the chart and the totals by reason
// (every employee's absences in a period), by employee and date for the
// timesheet's report. Each takes the place of the narrower index it begins
// with, so a posted absence still updates as many indexes as before.
void coverAbsencesByIndexes(Database &db)
{
    db.exec(QStringLiteral("CREATE INDEX tabel_by_date ON tabel (tabel_data, tabel_tab_N, tabel_id_nevih, tabel_hour)"));
    db.exec(QStringLiteral("CREATE INDEX tabel_by_employee ON tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour)"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS tabel_date"));
    db.exec(QStringLiteral("DROP INDEX IF EXISTS tabel_employee_date"));
}

} // namespace

void addColumn(Database &db, const SchemaTable &table, QStringView column)
{
    // Older programs read and write the first version's tables as they are.
    if (table.sinceVersion == firstSchemaVersion)
        throw Error(QStringLiteral("Таблиця «%1» першої версії схеми зберігає свої стовпці: нові дані йдуть у нову таблицю.")
                        .arg(table.nameText()));
    db.exec(Schema::addColumnStatement(table, table.column(column), db.dialect().isSqlite()));
}

const std::vector<SchemaStep> &schemaSteps()
{
    static const std::vector<SchemaStep> steps{
        {2, QStringLiteral("журнал оновлень схеми бази даних"), addUpgradeHistory},
        {3, QStringLiteral("коди табеля П-5 і виробничий календар"), addWorkCalendar},
        {4, QStringLiteral("журнал змін і закриті місяці"), addChangeLogAndClosedMonths},
        {5, QStringLiteral("єдиність логіна користувача"), makeLoginsUnique},
        {6, QStringLiteral("реквізити підприємства для табеля П-5"), addEnterpriseDetails},
        {7, QStringLiteral("одна причина на день і не понад 24 години невиходів працівника"), AbsenceRules::create},
        {8, QStringLiteral("РНОКПП фізичної особи — підприємця в реквізитах"), widenEnterpriseCode},
        {9, QStringLiteral("індекси невиходів для звітів за рік"), coverAbsencesByIndexes},
        {10, QStringLiteral("ключі пошуку працівників за прізвищем та ім'ям"), EmployeeSearchKeys::createTable},
        {11, QStringLiteral("довідник структурних підрозділів"), addUnits},
        {12, QStringLiteral("кадрові дані працівників: підрозділ, посада, режим роботи, стать"), addEmployeeRecords},
        {13, QStringLiteral("робочий підрозділ кожного логіна"), addLoginUnits},
        {14, QStringLiteral("як графи табеля П-5 враховують години; відрядження як відпрацьований час"), addHoursCounting},
        {15, QStringLiteral("ролі користувачів і їхні підрозділи"), addRoles},
        {16, QStringLiteral("контрольні суми закритих місяців"), ClosedMonthDigests::createTables},
        {17, QStringLiteral("журнал змін, який не підробити: ланцюжок записів у файлі, права сервера"), ChangeLog::protect},
        {18, QStringLiteral("права на відпустки: види, дні, коди табеля"), addLeaveEntitlements},
        {19, QStringLiteral("графік відпусток"), addLeaveSchedule},
        {20, QStringLiteral("відпустки працівників на сервері видно лише за правами на їхні підрозділи"), protectLeaveRecords},
    };
    return steps;
}

int newestSchemaVersion() { return schemaSteps().empty() ? firstSchemaVersion : schemaSteps().back().toVersion; }

} // namespace zevra::data
