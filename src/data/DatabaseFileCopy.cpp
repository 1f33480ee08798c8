#include "data/DatabaseFileCopy.h"

#include "base/Errors.h"
#include "data/Database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace zevra::data {

namespace {

QAtomicInt checkCounter;

Error copyFailed(const QString &target, const QString &reason)
{
    return Error(QStringLiteral("Не вдалося зробити копію бази даних «%1»: %2.").arg(QDir::toNativeSeparators(target), reason));
}

// Writes every page of the database file `source` into a new file; SQLite
// syncs it at the end. The source is read through a connection of its own:
// the caller's holds a write transaction, from which SQLite does not back up.
// Its shared lock sits beside the caller's reserved one, as any reader's does.
void backUp(const QString &sourceFile, const QString &file)
{
    sqlite3 *source = nullptr;
    sqlite3 *copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(sourceFile).constData(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(source, Database::busyTimeoutMs);
        // Made its owner's before a page is in it; SQLite would follow the umask.
        ::close(::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    QString reason;
    if (rc == SQLITE_OK) {
        sqlite3_exec(copy, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        if (sqlite3_backup *backup = sqlite3_backup_init(copy, "main", source, "main")) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                reason = QString::fromUtf8(sqlite3_errstr(rc));
        } else {
            reason = QString::fromUtf8(sqlite3_errmsg(copy));
        }
    } else {
        reason = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (sqlite3_close(copy) != SQLITE_OK && reason.isEmpty())
        reason = QStringLiteral("файл копії не закрито");
    sqlite3_close(source);
    if (!reason.isEmpty()) {
        QFile::remove(file);
        throw copyFailed(file, reason);
    }
}

// What a database holds, enough to tell a copy from something else: the
// tables with their rows counted, and the schema version.
QStringList summaryOf(QSqlDatabase db)
{
    QStringList summary;
    QSqlQuery version(db);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next())
        throw Error(version.lastError().text());
    summary << QStringLiteral("version %1").arg(version.value(0).toInt());
    QSqlQuery tables(db);
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        throw Error(tables.lastError().text());
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery rows(db);
        // The names come from the file's own catalog; quoted as identifiers.
        if (!rows.exec(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString(table).replace(u'"', QStringLiteral("\"\"")))) || !rows.next())
            throw Error(rows.lastError().text());
        summary << table + u' ' + rows.value(0).toString();
    }
    return summary;
}

// Opens the copy read-only in a connection of its own; empty when it is sound
// and holds what the database holds, else what is wrong.
QString faultOfCopy(const QString &file, const QStringList &expected)
{
    const QString name = QStringLiteral("zevra-copy-check-%1").arg(checkCounter.fetchAndAddRelaxed(1));
    QString fault;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            fault = db.lastError().text();
        } else {
            try {
                QSqlQuery check(db);
                if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next())
                    fault = check.lastError().text();
                else if (check.value(0).toString() != u"ok")
                    fault = QStringLiteral("SQLite не визнає копію цілою (%1)").arg(check.value(0).toString());
                else if (summaryOf(db) != expected)
                    fault = QStringLiteral("копія містить не те, що база даних");
            } catch (const Error &error) {
                fault = error.message();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return fault;
}

} // namespace

void copyDatabaseFile(const Database &db, const QString &target)
{
    if (!db.dialect().isSqlite())
        throw copyFailed(target, QStringLiteral("база даних не є файлом SQLite"));
    QStringList expected;
    try {
        expected = summaryOf(db.connection());
    } catch (const Error &error) {
        throw copyFailed(target, error.message());
    }

    // Built under another name, so that a copy cut short never takes the name.
    const QString partial = target + QStringLiteral(".part");
    // Its journal goes with it: left alone, it would roll the next copy back.
    const auto removePartial = [&] {
        QFile::remove(partial + QStringLiteral("-journal"));
        QFile::remove(partial);
    };
    removePartial();
    backUp(db.location(), partial);
    const QString fault = faultOfCopy(partial, expected);
    if (!fault.isEmpty()) {
        removePartial();
        throw copyFailed(target, fault);
    }
    // The copy holds the password hashes: its owner's alone, whoever may read the database.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        removePartial();
        throw copyFailed(target, QStringLiteral("наявний файл з цим ім'ям не вдалося замінити"));
    }
    if (!QFile::rename(partial, target)) {
        removePartial();
        throw copyFailed(target, QStringLiteral("копію не вдалося перейменувати"));
    }
}

} // namespace zevra::data
