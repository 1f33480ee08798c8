#include "data/DatabaseBackup.h"

#include "base/Errors.h"
#include "data/ChangeLog.h"
#include "data/EmployeeSearchKeys.h"
#include "data/Database.h"
#include "data/DatabaseFileCopy.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace zevra::data {

namespace {

Error serverBackupFailed(const QString &target, const QString &reason)
{
    return Error(QStringLiteral("Не вдалося зробити копію бази даних у файл «%1»: %2.").arg(QDir::toNativeSeparators(target), reason));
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

void dumpServerDatabase(const Database &db, const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    {
        QFile::remove(partial);
        QFile created(partial);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            throw serverBackupFailed(target, created.errorString());
    }
    const QStringList expected = zevraTablesOn(db);
    const ClientRun dump = runClient(QStringLiteral("pg_dump"), QStringList{QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial}
                                                                    + connectionArguments(db.location()));
    QString fault = dump.ok ? QString() : QStringLiteral("pg_dump: %1").arg(dump.err);
    if (fault.isEmpty()) {
        const QStringList held = tablesWithDataIn(partial, &fault);
        for (const QString &table : expected)
            if (fault.isEmpty() && !held.contains(table))
                fault = QStringLiteral("у копії немає рядків таблиці %1").arg(table);
    }
    if (!fault.isEmpty()) {
        QFile::remove(partial);
        throw serverBackupFailed(target, fault);
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw serverBackupFailed(target, QStringLiteral("копію не вдалося перейменувати"));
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
    for (const QString &function : ChangeLog::serverFunctions() + EmployeeSearchKeys::serverFunctions())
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
    {
        const auto current = Database::open(location);
        result.keptFile = keptFile;
        dumpServerDatabase(*current, result.keptFile);
    }

    // One transaction: the database is either as it was or as the backup is.
    QProcess script;
    QProcess load;
    script.setStandardOutputProcess(&load);
    script.start(clientProgram(QStringLiteral("pg_restore")),
                 {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--file=-"), backup});
    load.start(clientProgram(QStringLiteral("psql")),
               QStringList{QStringLiteral("--single-transaction"), QStringLiteral("--quiet"), QStringLiteral("--set=ON_ERROR_STOP=1"),
                           QStringLiteral("--command=") + dropZevraObjects(), QStringLiteral("--file=-")}
                   + connectionArguments(location));
    const ClientRun written = runClient(script);
    const ClientRun loaded = runClient(load);
    if (!written.ok || !loaded.ok)
        throw Error(QStringLiteral("Не вдалося відновити базу даних %1 з копії «%2»: %3. Базу даних не змінено.")
                        // psql stopping at an error ends pg_restore's pipe, so its own text is the cause.
                        .arg(location, QDir::toNativeSeparators(backup), loaded.ok ? written.err : loaded.err));
    return result;
}

} // namespace

void backUpDatabase(const Database &db, const QString &target)
{
    if (db.dialect().isSqlite())
        copyDatabaseFile(db, target);
    else
        dumpServerDatabase(db, target);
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

QString beforeRestoreFileName(const QString &location)
{
    const QString suffix = QStringLiteral(".before-restore");
    if (Database::isServerUrl(location))
        return QDir::current().filePath(QUrl(location).path().mid(1) + suffix);
    return location + suffix;
}

DatabaseRestore restoreDatabase(const QString &location, const QString &backup)
{
    const QString kept = beforeRestoreFileName(location);
    // Putting back what a restore kept: the file is about to hold the database
    // as it is now, so it is read from another name meanwhile.
    QString source = backup;
    const bool aside = QFileInfo::exists(kept) && QFileInfo(backup).canonicalFilePath() == QFileInfo(kept).canonicalFilePath();
    if (aside) {
        source = kept + QStringLiteral(".restoring");
        QFile::remove(source);
        if (!QFile::rename(kept, source))
            throw Error(QStringLiteral("Копію «%1» не відновлено: її не вдалося перейменувати. Базу даних не змінено.").arg(QDir::toNativeSeparators(backup)));
    }
    try {
        const DatabaseRestore restored = Database::isServerUrl(location) ? restoreServerDatabase(location, source, kept)
                                                                        : restoreDatabaseFile(location, source, kept);
        if (aside)
            QFile::remove(source);
        return restored;
    } catch (...) {
        if (aside && !QFileInfo::exists(kept))
            QFile::rename(source, kept);
        throw;
    }
}

} // namespace zevra::data
