#include "data/SchemaSteps.h"

#include "data/Database.h"

namespace zevra::data {

namespace {

// Version 2: the database keeps a record of the upgrades it went through, so
// that whoever supports the clerk can tell which program changed it and when.
void addUpgradeHistory(Database &db)
{
    const QString moment = db.dialect().isSqlite() ? QStringLiteral("TEXT") : QStringLiteral("timestamp");
    db.exec(QStringLiteral("CREATE TABLE schema_upgrades (\n"
                           "  version     integer NOT NULL,\n"
                           "  upgraded_at %1 NOT NULL,\n"
                           "  program     varchar(40) NOT NULL\n"
                           ")")
                .arg(moment));
}

} // namespace

const std::vector<SchemaStep> &schemaSteps()
{
    static const std::vector<SchemaStep> steps{
        {2, QStringLiteral("журнал оновлень схеми бази даних"), addUpgradeHistory},
    };
    return steps;
}

int newestSchemaVersion() { return schemaSteps().empty() ? firstSchemaVersion : schemaSteps().back().toVersion; }

} // namespace zevra::data
