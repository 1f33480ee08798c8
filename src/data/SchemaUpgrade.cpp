#include "data/SchemaUpgrade.h"

#include "data/Database.h"
#include "data/DatabaseFileCopy.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QFileInfo>
#include <optional>

namespace zevra::data {

namespace {

// An upgrade that another program holds the lock for is waited for this long:
// longer than a clerk's write, since a step over ten years of data takes time.
constexpr int upgradeWaitMs = 120000;

// Any constant: every Zevra program asks for the same advisory lock.
constexpr qint64 upgradeLockKey = 0x5a65767261;

DatabaseError newerThanKnown(const Database &db, int version)
{
    return DatabaseError(QStringLiteral("База даних «%1» створена новішою версією Зеври (версія схеми %2; ця програма знає версії до %3). "
                                        "Відкрийте її новішою версією програми. Базу даних не змінено.")
                             .arg(db.location())
                             .arg(version)
                             .arg(newestSchemaVersion()),
                         {}, DatabaseError::Kind::Schema);
}

void writeVersion(Database &db, int version)
{
    if (db.dialect().isSqlite()) {
        // A pragma takes no parameters; the number is ours.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
        return;
    }
    const SchemaTable &record = Schema::table(u"zevra_schema");
    if (!db.hasTable(record.nameText()))
        db.exec(Schema::createStatement(record, false));
    // One row, rewritten inside the step's transaction.
    db.exec(QStringLiteral("DELETE FROM zevra_schema"));
    db.exec(QStringLiteral("INSERT INTO zevra_schema (version) VALUES (?)"), {version});
}

void recordStep(Database &db, const SchemaStep &step)
{
    db.exec(QStringLiteral("INSERT INTO schema_upgrades (version, upgraded_at, program) VALUES (?, ?, ?)"),
            {step.toVersion, QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             QStringLiteral("zevra " ZEVRA_VERSION)});
}

void applyStep(Database &db, const SchemaStep &step)
{
    step.apply(db);
    recordStep(db, step);
    writeVersion(db, step.toVersion);
}

// Versions are numbered as the steps were planned, so one may be missing from
// this program's list: a database of any version goes on to the first step above it.
const SchemaStep &stepAfter(int version)
{
    for (const SchemaStep &step : schemaSteps())
        if (step.toVersion > version)
            return step;
    throw Error(QStringLiteral("У програмі немає кроку оновлення схеми після версії %1.").arg(version));
}

// One step at a time among all programs. On SQLite the step's transaction
// takes the write lock at once (BEGIN IMMEDIATE), so that two programs never
// both read the old version and then both write. On PostgreSQL an advisory
// lock of the session is taken before the transaction begins, so that the
// transaction, begun after the other program's commit, sees all it did.
class StepLock
{
public:
    explicit StepLock(Database &db) : m_db(db)
    {
        if (!m_db.dialect().isSqlite())
            m_db.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(upgradeLockKey));
        m_transaction.emplace(m_db, Database::Lock::Write);
    }
    ~StepLock()
    {
        m_transaction.reset();
        try {
            if (!m_db.dialect().isSqlite())
                m_db.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(upgradeLockKey));
        } catch (const Error &) {
            // A lost connection took its lock with it.
        }
    }
    StepLock(const StepLock &) = delete;
    StepLock &operator=(const StepLock &) = delete;

    void commit() { m_transaction->commit(); }

private:
    Database &m_db;
    std::optional<Transaction> m_transaction;
};

// Waits longer than a clerk's write while another program upgrades, then
// goes back to the usual wait.
class LongerWait
{
public:
    explicit LongerWait(Database &db) : m_db(db) { set(upgradeWaitMs); }
    ~LongerWait()
    {
        try {
            set(Database::busyTimeoutMs);
        } catch (const Error &) {
            // The connection is gone: a new one starts with the usual wait.
        }
    }
    LongerWait(const LongerWait &) = delete;
    LongerWait &operator=(const LongerWait &) = delete;

private:
    void set(int ms)
    {
        m_db.exec(m_db.dialect().isSqlite() ? QStringLiteral("PRAGMA busy_timeout = %1").arg(ms)
                                            : QStringLiteral("SET lock_timeout TO %1").arg(ms));
    }
    Database &m_db;
};

} // namespace

int SchemaUpgrade::storedVersion(const Database &db)
{
    if (db.dialect().isSqlite()) {
        QSqlQuery q = db.exec(QStringLiteral("PRAGMA user_version"));
        const int version = q.next() ? q.value(0).toInt() : 0;
        return version == 0 ? firstSchemaVersion : version;
    }
    if (!db.hasTable(Schema::table(u"zevra_schema").nameText()))
        return firstSchemaVersion;
    QSqlQuery q = db.exec(QStringLiteral("SELECT version FROM zevra_schema"));
    return q.next() ? q.value(0).toInt() : firstSchemaVersion;
}

QString SchemaUpgrade::backupFileName(const QString &databaseFile, int version)
{
    return QStringLiteral("%1.v%2.bak").arg(databaseFile).arg(version);
}

SchemaUpgradeReport SchemaUpgrade::bringUpToDate(Database &db)
{
    SchemaUpgradeReport report;
    if (!db.hasZevraTables())
        return report;
    report.fromVersion = report.toVersion = storedVersion(db);
    if (report.fromVersion > newestSchemaVersion())
        throw newerThanKnown(db, report.fromVersion);
    if (report.fromVersion == newestSchemaVersion())
        return report;

    const LongerWait wait(db);
    for (;;) {
        StepLock lock(db);
        const int version = storedVersion(db);
        if (version > newestSchemaVersion())
            throw newerThanKnown(db, version);
        // Done, perhaps by another program while this one waited for the lock.
        if (version == newestSchemaVersion())
            return report;
        if (db.dialect().isSqlite() && report.backupFile.isEmpty()) {
            // An earlier copy under that name stays: this one takes the next free name.
            report.backupFile = copyDatabaseFile(db, backupFileName(db.location(), version), ExistingCopy::KeepBeside);
        }
        const SchemaStep &step = stepAfter(version);
        try {
            applyStep(db, step);
            lock.commit();
        } catch (const DatabaseError &error) {
            throw DatabaseError(QStringLiteral("Не вдалося оновити базу даних «%1» до версії схеми %2: %3")
                                    .arg(db.location())
                                    .arg(step.toVersion)
                                    .arg(error.message()),
                                error.detail(), error.kind());
        }
        report.toVersion = step.toVersion;
        report.steps << step.description;
    }
}

void SchemaUpgrade::completeNewSchema(Database &db)
{
    for (const SchemaStep &step : schemaSteps())
        applyStep(db, step);
    if (schemaSteps().empty())
        writeVersion(db, firstSchemaVersion);
}

} // namespace zevra::data
