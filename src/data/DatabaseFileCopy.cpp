#include "data/DatabaseFileCopy.h"

#include "base/Errors.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace zevra::data {

namespace {

Error copyFailed(const QString &target, const QString &reason)
{
    return Error(QStringLiteral("Не вдалося зробити копію бази даних «%1»: %2.").arg(QDir::toNativeSeparators(target), reason));
}

Error restoreRefused(const QString &backup, const QString &reason)
{
    return Error(QStringLiteral("Копію «%1» не відновлено: %2. Базу даних не змінено.").arg(QDir::toNativeSeparators(backup), reason));
}

// A connection of our own to a SQLite file, beside any of Qt's, waiting for
// other programs' locks as every Zevra connection does. Failures throw the
// engine's reason, which the callers put into a sentence.
class FileConnection
{
public:
    FileConnection(const QString &file, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_handle, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = QString::fromUtf8(m_handle ? sqlite3_errmsg(m_handle) : sqlite3_errstr(rc));
            sqlite3_close(m_handle);
            throw Error(reason);
        }
        sqlite3_busy_handler(m_handle, &waitBriefly, nullptr);
    }
    ~FileConnection() { sqlite3_close(m_handle); }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    sqlite3 *handle() const { return m_handle; }
    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(m_handle)); }

    // The first column of every row the statement gives.
    QStringList values(const QString &sql) const
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw Error(lastError());
        QStringList result;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            result << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw Error(lastError());
        return result;
    }

private:
    // As long as SQLite's busy timeout, but trying every millisecond rather
    // than at SQLite's growing intervals: a program posting in a loop leaves
    // the file unlocked only for moments between its commits, which the
    // coarse intervals would miss until the time is up.
    static int waitBriefly(void *, int attempt)
    {
        if (attempt >= Database::busyTimeoutMs)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }

    sqlite3 *m_handle = nullptr;
};

// What a database holds, enough to tell a copy from something else: the
// schema version, then the tables with their rows counted.
QStringList summaryOf(const FileConnection &db)
{
    QStringList summary{QStringLiteral("version ") + db.values(QStringLiteral("PRAGMA user_version")).value(0)};
    for (const QString &table : db.values(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        // The names come from the file's own catalog; quoted as identifiers.
        const QString quoted = u'"' + QString(table).replace(u'"', QStringLiteral("\"\"")) + u'"';
        summary << table + u' ' + db.values(QStringLiteral("SELECT count(*) FROM ") + quoted).value(0);
    }
    return summary;
}

int versionIn(const QStringList &summary)
{
    const int version = summary.value(0).section(u' ', 1).toInt();
    return version == 0 ? firstSchemaVersion : version;
}

bool hasZevraTables(const QStringList &summary)
{
    for (qsizetype i = 1; i < summary.size(); ++i)
        if (Schema::tableNames().contains(summary[i].section(u' ', 0, 0), Qt::CaseInsensitive))
            return true;
    return false;
}

// Writes every page of `source` into `destination` in one step, so that the
// destination is one moment of the source, and returns what that moment held.
// The source is read through a connection of its own (a caller's write
// transaction is not backed up from); its shared lock, taken by the first
// count, lasts to the last page and sits beside any other program's as a
// reader's does. SQLite syncs the destination at the end.
QStringList backUp(const FileConnection &source, const FileConnection &destination)
{
    source.values(QStringLiteral("BEGIN"));
    const QStringList summary = summaryOf(source);
    sqlite3_backup *backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
    if (!backup)
        throw Error(destination.lastError());
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    source.values(QStringLiteral("COMMIT"));
    if (rc != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errstr(rc)));
    return summary;
}

// Empty when SQLite finds `file` sound and it holds what `expected` says, else what is wrong.
QString faultOf(const QString &file, const QStringList &expected)
{
    try {
        const FileConnection db(file, SQLITE_OPEN_READONLY);
        // The copy is the database page for page, so what it can lack is a
        // page written wrong: the quick check reads every page and its tree
        // (3 s for 790 MB), where the full check's visit of every index entry
        // beside its row takes a minute there and finds only what the database
        // itself had. The counts below then show every row arrived. No
        // memory-mapped reads: the copy may be on a stick or a share, where a
        // failing read would end the program instead of giving an error.
        db.values(QStringLiteral("PRAGMA cache_size = -32768"));
        const QString check = db.values(QStringLiteral("PRAGMA quick_check")).value(0);
        if (check != u"ok")
            return QStringLiteral("SQLite не визнає копію цілою (%1)").arg(check);
        if (summaryOf(db) != expected)
            return QStringLiteral("копія містить не те, що база даних");
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// An empty file that SQLite fills: created here, so that it has its
// permissions from the first byte on.
void createEmpty(const QString &file, QFile::Permissions permissions)
{
    QFile::remove(file);
    QFile created(file);
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        throw Error(created.errorString());
}

} // namespace

void copyDatabaseFile(const Database &db, const QString &target)
{
    if (!db.dialect().isSqlite())
        throw copyFailed(target, QStringLiteral("база даних не є файлом SQLite"));
    copyDatabaseFile(db.location(), target);
}

void copyDatabaseFile(const QString &databaseFile, const QString &target)
{
    if (sameFile(databaseFile, target))
        throw copyFailed(target, QStringLiteral("це сам файл бази даних, його не буде перезаписано"));

    // Built under another name, so that a copy cut short never takes the name.
    const QString partial = target + QStringLiteral(".part");
    // Its journal goes with it: left alone, it would roll the next copy back.
    const auto removePartial = [&] {
        QFile::remove(partial + QStringLiteral("-journal"));
        QFile::remove(partial);
    };
    removePartial();
    QStringList expected;
    try {
        // The copy holds the password hashes: its owner's alone, whoever may read the database.
        createEmpty(partial, QFile::ReadOwner | QFile::WriteOwner);
        const FileConnection source(databaseFile, SQLITE_OPEN_READONLY);
        const FileConnection copy(partial, SQLITE_OPEN_READWRITE);
        copy.values(QStringLiteral("PRAGMA synchronous = FULL"));
        expected = backUp(source, copy);
    } catch (const Error &error) {
        removePartial();
        throw copyFailed(target, error.message());
    }
    if (!hasZevraTables(expected)) {
        removePartial();
        throw copyFailed(target, QStringLiteral("у файлі «%1» немає таблиць Зеври").arg(QDir::toNativeSeparators(databaseFile)));
    }
    const QString fault = faultOf(partial, expected);
    if (!fault.isEmpty()) {
        removePartial();
        throw copyFailed(target, fault);
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        removePartial();
        throw copyFailed(target, QStringLiteral("наявний файл з цим ім'ям не вдалося замінити"));
    }
    if (!QFile::rename(partial, target)) {
        removePartial();
        throw copyFailed(target, QStringLiteral("копію не вдалося перейменувати"));
    }
}

DatabaseRestore restoreDatabaseFile(const QString &databaseFile, const QString &backup, const QString &keptFile)
{
    const QFileInfo backupFile(backup);
    if (!backupFile.exists())
        throw restoreRefused(backup, QStringLiteral("файл не знайдено"));
    if (!backupFile.isFile())
        throw restoreRefused(backup, QStringLiteral("це не файл"));
    if (sameFile(databaseFile, backup))
        throw restoreRefused(backup, QStringLiteral("це сам файл бази даних"));

    DatabaseRestore result;
    QStringList held;
    try {
        const FileConnection source(backup, SQLITE_OPEN_READONLY);
        const QString check = source.values(QStringLiteral("PRAGMA integrity_check")).value(0);
        if (check != u"ok")
            throw Error(QStringLiteral("SQLite не визнає її цілою (%1)").arg(check));
        held = summaryOf(source);
    } catch (const Error &error) {
        throw restoreRefused(backup, QStringLiteral("це не ціла база даних SQLite (%1)").arg(error.message()));
    }
    if (!hasZevraTables(held))
        throw restoreRefused(backup, QStringLiteral("у ній немає таблиць Зеври"));
    result.backupVersion = versionIn(held);
    if (result.backupVersion > newestSchemaVersion())
        throw restoreRefused(backup, QStringLiteral("її зробила новіша версія Зеври (версія схеми %1; ця програма знає версії до %2)")
                                         .arg(result.backupVersion)
                                         .arg(newestSchemaVersion()));

    if (QFileInfo::exists(databaseFile)) {
        result.keptFile = keptFile;
        const auto current = Database::open(databaseFile);
        copyDatabaseFile(*current, result.keptFile);
    }
    QStringList written;
    try {
        const FileConnection source(backup, SQLITE_OPEN_READONLY);
        const FileConnection destination(databaseFile, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        destination.values(QStringLiteral("PRAGMA synchronous = FULL"));
        written = backUp(source, destination);
    } catch (const Error &error) {
        throw Error(QStringLiteral("Не вдалося відновити базу даних «%1» з копії «%2»: %3.")
                        .arg(QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(backup), error.message()));
    }
    if (const QString fault = faultOf(databaseFile, written); !fault.isEmpty())
        throw Error(QStringLiteral("Базу даних «%1» відновлено з копії «%2», але перевірка не пройшла: %3.")
                        .arg(QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(backup), fault));
    return result;
}

} // namespace zevra::data
