#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

namespace zevra::data {

class Database;

// One step of the schema from one version to the next. A step only adds: new
// tables, new indexes, seed rows of new tables. The tables a clerk's older
// files hold keep their columns, so that every older file still opens.
struct SchemaStep
{
    int toVersion;
    // Ukrainian, for what `zevra upgrade` says it did.
    QString description;
    // Runs inside the step's transaction, on either engine.
    std::function<void(Database &)> apply;
};

// The first version is made from Schema (Schema::firstVersionStatements);
// every later one is a step here. A database made before versions were
// recorded is version 1.
constexpr int firstSchemaVersion = 1;
const std::vector<SchemaStep> &schemaSteps();

struct SchemaTable;
// A step that adds a column to one of our tables made before: the column's
// line in Schema names the step's version (`sinceVersion`), and the step runs
// this. The tables of the first version keep exactly their columns: new data
// of theirs goes into a table of its own. The rows already there take null in
// it, so such a column is not `notNull`. A column of an audited table needs the
// change log's triggers made again too (ChangeLog).
void addColumn(Database &db, const SchemaTable &table, QStringView column);
int newestSchemaVersion();

} // namespace zevra::data
