#include "data/SchemaSteps.h"

#include "data/Database.h"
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

} // namespace

const std::vector<SchemaStep> &schemaSteps()
{
    static const std::vector<SchemaStep> steps{
        {2, QStringLiteral("журнал оновлень схеми бази даних"), addUpgradeHistory},
        {3, QStringLiteral("коди табеля П-5 і виробничий календар"), addWorkCalendar},
    };
    return steps;
}

int newestSchemaVersion() { return schemaSteps().empty() ? firstSchemaVersion : schemaSteps().back().toVersion; }

} // namespace zevra::data
