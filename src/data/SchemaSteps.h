#pragma once

#include <QString>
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

// The first version is the schema in sql/; every later one is a step here.
// A database made before versions were recorded is version 1.
constexpr int firstSchemaVersion = 1;
const std::vector<SchemaStep> &schemaSteps();
int newestSchemaVersion();

} // namespace zevra::data
