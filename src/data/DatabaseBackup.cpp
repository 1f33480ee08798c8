#include "data/DatabaseBackup.h"

#include "data/Access.h"
#include "data/ServerRoles.h"

#include "base/Errors.h"
#include "data/ChangeLog.h"
#include "data/EmployeeSearchKeys.h"
#include "data/Database.h"
#include "data/DatabaseFileCopy.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <algorithm>

namespace zevra::data {

namespace {

Error serverBackupFailed(const QString &target, const QString &reason)
{
    const QString cause = reason.endsWith(u'.') ? reason.chopped(1) : reason;
    return Error(QStringLiteral("Не вдалося зробити копію бази даних у файл «%1»: %2.").arg(QDir::toNativeSeparators(target), cause));
}

// A PostgreSQL client program (pg_dump, pg_restore, psql), or what to install.
QString clientProgram(const QString &name)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        throw Error(QStringLiteral("Для копії бази даних на сервері PostgreSQL потрібна програма %1, якої на цьому комп'ютері немає. "
                                   "Встановіть клієнт PostgreSQL (у Debian: sudo apt-get install postgresql-client).")
                        .arg(name));
    return program;
}

// The client programs connect as we do, by the URL (which never holds a
// password); --no-password makes them fail rather than ask on a terminal.
QStringList connectionArguments(const QString &url)
{
    return {QStringLiteral("--no-password"), QStringLiteral("--dbname=") + url};
}

struct ClientRun
{
    bool ok = false;
    QByteArray out;
    QString err;
};

ClientRun runClient(QProcess &process)
{
    process.waitForFinished(-1);
    ClientRun run;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (process.error() == QProcess::FailedToStart)
        run.err = process.errorString();
    return run;
}

ClientRun runClient(const QString &name, const QStringList &arguments)
{
    QProcess process;
    process.start(clientProgram(name), arguments);
    return runClient(process);
}

// The tables whose rows a dump holds, from pg_restore's table of contents.
QStringList tablesWithDataIn(const QString &dump, QString *fault)
{
    const ClientRun list = runClient(QStringLiteral("pg_restore"), {QStringLiteral("--list"), dump});
    if (!list.ok) {
        *fault = QStringLiteral("pg_restore не прочитав її (%1)").arg(list.err);
        return {};
    }
    static const QRegularExpression dataEntry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE DATA \\S+ (\\S+) "), QRegularExpression::MultilineOption);
    QStringList tables;
    for (auto it = dataEntry.globalMatch(QString::fromUtf8(list.out)); it.hasNext();)
        tables << it.next().captured(1).toLower();
    return tables;
}

QStringList zevraTablesOn(const Database &db)
{
    QStringList tables;
    for (const SchemaTable &table : Schema::all())
        if (!table.isView && db.hasTable(table.nameText()))
            tables << table.nameText().toLower();
    return tables;
}

// Throws unless pg_restore reads `dump` and finds the rows of every table of `expected` there.
void checkDump(const QString &dump, const QStringList &expected)
{
    QString fault;
    const QStringList held = tablesWithDataIn(dump, &fault);
    for (const QString &table : expected)
        if (fault.isEmpty() && !held.contains(table))
            fault = QStringLiteral("у копії немає рядків таблиці %1").arg(table);
    if (!fault.isEmpty())
        throw Error(fault);
}

QString dumpServerDatabase(const Database &db, const QString &target, ExistingCopy existing)
{
    const QStringList expected = zevraTablesOn(db);
    const auto dumpInto = [&](const QString &partial) {
        const ClientRun dump = runClient(QStringLiteral("pg_dump"), QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial}
                                                                        + connectionArguments(db.location()));
        if (!dump.ok)
            throw Error(QStringLiteral("pg_dump: %1").arg(dump.err));
        checkDump(partial, expected);
    };
    if (existing == ExistingCopy::Replace)
        checkOutputFile(target, {}, WrittenFile::DatabaseCopy);
    try {
        return writeCopy({}, target, existing, dumpInto);
    } catch (const Error &error) {
        throw serverBackupFailed(target, error.message());
    }
}

// The schema version a dump records: the one row of zevra_schema, which
// pg_restore gives as the data of a COPY; a dump without it is of the first version.
int versionInDump(const QString &dump)
{
    const ClientRun data = runClient(QStringLiteral("pg_restore"),
                                     {QStringLiteral("--data-only"), QStringLiteral("--table=zevra_schema"), QStringLiteral("--file=-"), dump});
    static const QRegularExpression row(QStringLiteral("^COPY \\S*zevra_schema .*FROM stdin;\\n(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = row.match(QString::fromUtf8(data.out));
    return match.hasMatch() ? match.captured(1).toInt() : firstSchemaVersion;
}

// Every Zevra table and the view go first, so that what the dump creates is all
// there is, whatever version the database had.
QString dropZevraObjects()
{
    QStringList statements;
    for (const SchemaTable &table : Schema::all())
        statements << QStringLiteral("DROP %1 IF EXISTS %2 CASCADE;").arg(table.isView ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), table.nameText());
    for (const QString &function : ChangeLog::serverFunctions() + EmployeeSearchKeys::serverFunctions() + ServerRoles::serverFunctions())
        statements << QStringLiteral("DROP FUNCTION IF EXISTS %1 CASCADE;").arg(function);
    return statements.join(u' ');
}

DatabaseRestore restoreServerDatabase(const QString &location, const QString &backup, const QString &keptFile)
{
    const auto refused = [&](const QString &reason) {
        return Error(QStringLiteral("Копію «%1» не відновлено: %2. Базу даних не змінено.").arg(QDir::toNativeSeparators(backup), reason));
    };
    if (!QFileInfo(backup).isFile())
        throw refused(QStringLiteral("файл не знайдено"));
    QString fault;
    const QStringList held = tablesWithDataIn(backup, &fault);
    if (!fault.isEmpty())
        throw refused(QStringLiteral("це не копія бази даних PostgreSQL, зроблена pg_dump (%1)").arg(fault));
    if (!held.contains(Schema::tableNames().first().toLower()))
        throw refused(QStringLiteral("у ній немає таблиць Зеври"));

    DatabaseRestore result;
    result.backupVersion = versionInDump(backup);
    if (result.backupVersion > newestSchemaVersion())
        throw refused(QStringLiteral("її зробила новіша версія Зеври (версія схеми %1; ця програма знає версії до %2)")
                          .arg(result.backupVersion)
                          .arg(newestSchemaVersion()));
    QStringList expected;
    {
        const auto current = Database::open(location);
        expected = zevraTablesOn(*current);
    }

    // One transaction: the database is either as it was or as the backup is.
    // It first locks our tables against writes (readers go on), and pg_dump
    // keeps the database as it is then, in the transaction's own snapshot:
    // every commit acknowledged before is in the kept copy, and every writer
    // after waits for the restore. pg_dump failing ends psql, which rolls
    // the transaction back.
    bool restored = false;
    const auto restore = [&](const QString &partial) {
        const auto quoted = [](QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("'\\''")) + u'\''; };
        QTemporaryFile lockScript;
        if (!lockScript.open())
            throw Error(lockScript.errorString());
        // A database without our tables yet has no writer of ours to hold off.
        // The tables are locked one by one as listed: those that refer to
        // others first, as a writer's row does (its own table, then the
        // referenced row's), so that the two wait for each other in one order.
        QStringList order = expected;
        std::stable_partition(order.begin(), order.end(), [](const QString &table) { return table == u"tabel" || table == u"change_log"; });
        const QString lock = order.isEmpty() ? QString() : QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE;").arg(order.join(QStringLiteral(", ")));
        const QString script = QStringLiteral("%1\n"
                                              "SELECT pg_export_snapshot() AS zevra_snapshot \\gset\n"
                                              "\\setenv ZEVRA_SNAPSHOT :zevra_snapshot\n"
                                              "\\! %2 --no-password --format=custom --snapshot=\"$ZEVRA_SNAPSHOT\" --file=%3 --dbname=%4 || kill -9 $PPID\n"
                                              "%5\n")
                                   .arg(lock, quoted(clientProgram(QStringLiteral("pg_dump"))), quoted(partial),
                                        quoted(location), dropZevraObjects());
        lockScript.write(script.toUtf8());
        lockScript.flush();
        QProcess dump;
        QProcess load;
        dump.setStandardOutputProcess(&load);
        dump.start(clientProgram(QStringLiteral("pg_restore")),
                   {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--file=-"), backup});
        load.start(clientProgram(QStringLiteral("psql")),
                   QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--quiet"), QStringLiteral("--set=ON_ERROR_STOP=1"),
                               QStringLiteral("--file=") + lockScript.fileName(), QStringLiteral("--file=-")}
                       + connectionArguments(location));
        const ClientRun written = runClient(dump);
        const ClientRun loaded = runClient(load);
        if (!loaded.ok && load.exitStatus() == QProcess::CrashExit)
            throw Error(QStringLiteral("не вдалося зберегти поточну базу даних (pg_dump: %1)").arg(loaded.err));
        // psql stopping at an error ends pg_restore's pipe, so its own text is the cause.
        if (!written.ok || !loaded.ok)
            throw Error(loaded.ok ? written.err : loaded.err);
        restored = true;
        checkDump(partial, expected);
    };
    try {
        result.keptFile = writeCopy({}, keptFile, ExistingCopy::KeepBeside, restore);
    } catch (const Error &error) {
        if (restored)
            throw Error(QStringLiteral("Базу даних %1 відновлено з копії «%2», але копію попередньої бази даних не збережено: %3.")
                            .arg(location, QDir::toNativeSeparators(backup), error.message()));
        throw Error(QStringLiteral("Не вдалося відновити базу даних %1 з копії «%2»: %3. Базу даних не змінено.")
                        .arg(location, QDir::toNativeSeparators(backup), error.message()));
    }
    return result;
}

} // namespace

void backUpDatabase(const Database &db, const QString &target)
{
    Access::require(db, Action::BackUp);
    if (db.dialect().isSqlite())
        copyDatabaseFile(db, target);
    else
        dumpServerDatabase(db, target, ExistingCopy::Replace);
}

void backUpDatabase(const QString &location, const QString &target)
{
    if (Database::isServerUrl(location)) {
        backUpDatabase(*Database::open(location), target);
        return;
    }
    const QFileInfo file(location);
    if (!file.exists())
        throw Error(QStringLiteral("Файл бази даних «%1» не знайдено в теці «%2».").arg(location, file.absolutePath()));
    if (!file.isFile())
        throw Error(QStringLiteral("«%1» — це не файл бази даних.").arg(location));
    copyDatabaseFile(location, target);
}

QString beforeRestoreFileName(const QString &location, const QDate &day)
{
    const QString suffix = QStringLiteral(".before-restore-") + day.toString(Qt::ISODate);
    if (Database::isServerUrl(location))
        return QDir::current().filePath(QUrl(location).path().mid(1) + suffix);
    return location + suffix;
}

DatabaseRestore restoreDatabase(const QString &location, const QString &backup)
{
    // Each restore keeps a copy of its own: a name taken goes to the next (…-2, …-3).
    const QString kept = beforeRestoreFileName(location, QDate::currentDate());
    return Database::isServerUrl(location) ? restoreServerDatabase(location, backup, kept) : restoreDatabaseFile(location, backup, kept);
}

} // namespace zevra::data
