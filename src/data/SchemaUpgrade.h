#pragma once

#include <QString>
#include <QStringList>

namespace zevra::data {

class Database;

// What bringing a database up to date did.
struct SchemaUpgradeReport
{
    int fromVersion = 0;
    int toVersion = 0;
    QString backupFile;   // the copy taken before the first step, if one was
    QStringList steps;    // what each step added, in order
    bool upgraded() const { return toVersion > fromVersion; }
};

// The schema version a database records (SQLite's user_version, a one-row
// table on PostgreSQL) and its upgrade, step by step, to the newest version.
class SchemaUpgrade
{
public:
    // A database made before versions were recorded reads as version 1.
    static int storedVersion(const Database &db);

    // Refuses a database of a newer version, untouched. Upgrades an older one,
    // each step in a transaction of its own that holds the database's write
    // lock, reading the version again under it, so that two programs opening
    // one old database upgrade it once. A SQLite file is first copied whole
    // beside itself (FILE.vN.bak) and the copy checked. A database without
    // our tables is left alone: the step that needs a table says it is missing.
    static SchemaUpgradeReport bringUpToDate(Database &db);

    // For a database being created: after the first version's tables, runs
    // every step and records the newest version, inside the caller's transaction.
    static void completeNewSchema(Database &db);

    static QString backupFileName(const QString &databaseFile, int version);
};

} // namespace zevra::data
