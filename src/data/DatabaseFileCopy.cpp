#include "data/DatabaseFileCopy.h"

#include "base/Errors.h"
#include "base/Platform.h"
#include "data/Database.h"
#include "data/NewDatabaseFile.h"
#include "data/SavedFile.h"
#include "data/Schema.h"
#include "data/SchemaSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <sqlite3.h>
#include <thread>

namespace zevra::data {

namespace {

Error copyFailed(const QString &target, const QString &reason)
{
    // A reason may be a sentence of its own (SavedFile's).
    const QString cause = reason.endsWith(u'.') ? reason.chopped(1) : reason;
    return Error(QStringLiteral("Не вдалося зробити копію бази даних «%1»: %2.").arg(QDir::toNativeSeparators(target), cause));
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

// A copy's pages carry the source's journal mode in their header: a copy of
// a database in the write-ahead log would make a log and its index beside
// itself as soon as anything read it. A copy is one file, in the rollback
// journal; the program that opens it as its database sets the mode it wants.
void keepRollbackJournal(const FileConnection &file) { file.values(QStringLiteral("PRAGMA journal_mode = DELETE")); }

// Writes every page of `source` into `destination`, a new file, in one step,
// so that the destination is one moment of the source, and returns what that
// moment held. The source is read through a connection of its own (a caller's
// write transaction is not backed up from), through SQLite, so what a
// write-ahead log holds and the file not yet is in the copy too; its shared
// lock, taken by the first count, lasts to the last page and sits beside any
// other program's as a reader's does. SQLite syncs the destination at the end.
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
    keepRollbackJournal(destination);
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

// A backup from `source` into `destination` that takes the destination's
// write lock at once and holds it to the last page: meanwhile other programs
// read the database as it was, and their writes wait.
class PageCopy
{
public:
    PageCopy(const FileConnection &source, const FileConnection &destination)
    {
        m_backup = sqlite3_backup_init(destination.handle(), "main", source.handle(), "main");
        if (!m_backup)
            throw Error(destination.lastError());
        // No page yet: the step takes the lock, which the backup keeps until it is done.
        const int rc = sqlite3_backup_step(m_backup, 0);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw Error(QStringLiteral("базу даних зайняла інша програма, яка саме записує в неї (повторіть за хвилину). Базу даних не змінено"));
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            throw Error(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(". Базу даних не змінено"));
    }
    ~PageCopy()
    {
        if (m_backup)
            sqlite3_backup_finish(m_backup);
    }
    PageCopy(const PageCopy &) = delete;
    PageCopy &operator=(const PageCopy &) = delete;

    void finish()
    {
        const int rc = sqlite3_backup_step(m_backup, -1);
        sqlite3_backup_finish(std::exchange(m_backup, nullptr));
        if (rc != SQLITE_DONE)
            throw Error(QString::fromUtf8(sqlite3_errstr(rc)));
    }

private:
    sqlite3_backup *m_backup = nullptr;
};

// Fills `partial`, a new empty file, with a checked copy of `databaseFile` marked as a copy.
void fillCopy(const QString &databaseFile, const QString &partial)
{
    QStringList expected;
    {
        const FileConnection source(databaseFile, SQLITE_OPEN_READONLY);
        const FileConnection copy(partial, SQLITE_OPEN_READWRITE);
        // The file takes its name only once it is whole and synced: it needs no journal of its own.
        copy.values(QStringLiteral("PRAGMA journal_mode = OFF"));
        expected = backUp(source, copy);
        if (!hasZevraTables(expected))
            throw Error(QStringLiteral("у файлі «%1» немає таблиць Зеври").arg(QDir::toNativeSeparators(databaseFile)));
        copy.values(QStringLiteral("PRAGMA application_id = %1").arg(databaseCopyMark));
    }
    if (const QString fault = faultOf(partial, expected); !fault.isEmpty())
        throw Error(fault);
}

// Empty when SQLite can read `file` as a Zevra database, else what it found.
QString damageOf(const QString &file)
{
    try {
        const FileConnection db(file, SQLITE_OPEN_READONLY);
        const QString check = db.values(QStringLiteral("PRAGMA quick_check")).value(0);
        if (check != u"ok")
            return check;
        summaryOf(db);
    } catch (const Error &error) {
        return error.message();
    }
    return {};
}

// A descriptor of the database file read directly. It is closed only after
// every SQLite connection of ours to the file: closing it earlier would drop
// their locks (POSIX record locks belong to the process).
class RawFile
{
public:
    explicit RawFile(const QString &file) : m_fd(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd < 0)
            throw Error(QString::fromLocal8Bit(std::strerror(errno)));
    }
    ~RawFile() { ::close(m_fd); }
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    // Its bytes as they are, into `partial`.
    void copyTo(const QString &partial) const
    {
        QFile out(partial);
        if (!out.open(QIODevice::WriteOnly))
            throw Error(out.errorString());
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(m_fd, chunk.data(), size_t(chunk.size()), at);
            if (got < 0)
                throw Error(QString::fromLocal8Bit(std::strerror(errno)));
            if (got == 0)
                break;
            if (out.write(chunk.constData(), got) != got)
                throw Error(out.errorString());
            at += got;
        }
        if (!out.flush())
            throw Error(out.errorString());
    }

private:
    int m_fd;
};

// An empty file that SQLite fills: created here, so that it has its
// permissions from the first byte on.
void createEmpty(const QString &file, QFile::Permissions permissions)
{
    QFile::remove(file);
    QFile created(file);
    if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        throw Error(created.errorString());
}

// The write-ahead log of `databaseFile`, if it has one, renamed to be that of
// `keptFile`; the log's index, which SQLite builds again from the log, goes.
void moveLogBeside(const QString &databaseFile, const QString &keptFile)
{
    const QString log = databaseFile + QStringLiteral("-wal");
    QFile::remove(databaseFile + QStringLiteral("-shm"));
    if (!QFileInfo::exists(log))
        return;
    const QString keptLog = keptFile + QStringLiteral("-wal");
    QString error;
    const platform::Publication moved = platform::publishFile(log, keptLog, &error);
    if (moved == platform::Publication::NameTaken)
        error = QStringLiteral("файл «%1» уже є").arg(QDir::toNativeSeparators(keptLog));
    if (moved != platform::Publication::Done)
        throw Error(QStringLiteral("не вдалося перенести журнал «%1» до збереженої копії (%2)").arg(QDir::toNativeSeparators(log), error));
}

// The backup as this program would use it: copied beside the database,
// opened (which brings it up to date) and found to hold every table of ours.
// Returns the upgraded copy's path inside `folder`.
QString candidateOf(const QString &backup, const QString &folder, int &backupVersion)
{
    QStringList held;
    const QString candidate = QDir(folder).filePath(QStringLiteral("candidate.db"));
    try {
        const FileConnection source(backup, SQLITE_OPEN_READONLY);
        const QString check = source.values(QStringLiteral("PRAGMA integrity_check")).value(0);
        if (check != u"ok")
            throw Error(QStringLiteral("SQLite не визнає її цілою (%1)").arg(check));
        createEmpty(candidate, QFile::ReadOwner | QFile::WriteOwner);
        const FileConnection copy(candidate, SQLITE_OPEN_READWRITE);
        held = backUp(source, copy);
    } catch (const Error &error) {
        throw restoreRefused(backup, QStringLiteral("це не ціла база даних SQLite (%1)").arg(error.message()));
    }
    if (!hasZevraTables(held))
        throw restoreRefused(backup, QStringLiteral("у ній немає таблиць Зеври"));
    backupVersion = versionIn(held);
    if (backupVersion > newestSchemaVersion())
        throw restoreRefused(backup, QStringLiteral("її зробила новіша версія Зеври (версія схеми %1; ця програма знає версії до %2)")
                                         .arg(backupVersion)
                                         .arg(newestSchemaVersion()));
    try {
        const auto opened = Database::open(candidate);
        for (const SchemaTable &table : Schema::all())
            if (!table.isView && !table.serverOnly && !opened->hasTable(table.nameText()))
                throw Error(QStringLiteral("у ній немає таблиці %1").arg(table.nameText()));
        // What is put back is the database, no copy that the next copy may replace.
        opened->exec(QStringLiteral("PRAGMA application_id = 0"));
    } catch (const Error &error) {
        throw restoreRefused(backup, QStringLiteral("ця програма не може її відкрити й оновити: %1").arg(error.message()));
    }
    // Its pages go over the database's: they carry no journal mode of the candidate's own.
    keepRollbackJournal(FileConnection(candidate, SQLITE_OPEN_READWRITE));
    return candidate;
}

} // namespace

QString writeCopy(const QString &databaseFile, const QString &target, ExistingCopy existing, const std::function<void(const QString &partial)> &fill,
                  WrittenFile kind)
{
    for (int attempt = 1;; ++attempt) {
        const QString name = existing == ExistingCopy::KeepBeside ? keptCopyName(target, attempt) : target;
        if (existing != ExistingCopy::Replace && (QFileInfo(name).exists() || QFileInfo(name).isSymLink())) {
            if (existing == ExistingCopy::LeaveAlone)
                return {};
            continue;
        }
        SavedFile file(name, kind, databaseFile);
        fill(file.temporaryName());
        if (existing == ExistingCopy::Replace) {
            file.commit();
            return file.fileName();
        }
        if (file.commitNew())
            return file.fileName();
        if (existing == ExistingCopy::LeaveAlone)
            return {}; // another program made it meanwhile
    }
}

QString keptCopyName(const QString &name, int attempt)
{
    if (attempt <= 1)
        return name;
    const QString bak = QStringLiteral(".bak");
    if (name.endsWith(bak))
        return name.chopped(bak.size()) + QStringLiteral("-%1").arg(attempt) + bak;
    return name + QStringLiteral("-%1").arg(attempt);
}

QString copyDatabaseFile(const Database &db, const QString &target, ExistingCopy existing)
{
    if (!db.dialect().isSqlite())
        throw copyFailed(target, QStringLiteral("база даних не є файлом SQLite"));
    return copyDatabaseFile(db.location(), target, existing);
}

QString copyDatabaseFile(const QString &databaseFile, const QString &target, ExistingCopy existing)
{
    // A refused target is told as it is, before anything is read.
    if (existing == ExistingCopy::Replace)
        checkOutputFile(target, databaseFile, WrittenFile::DatabaseCopy);
    try {
        return writeCopy(databaseFile, target, existing, [&](const QString &partial) { fillCopy(databaseFile, partial); });
    } catch (const Error &error) {
        throw copyFailed(target, error.message());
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
    const QFileInfo database(databaseFile);
    if (database.exists() && !database.isFile())
        throw restoreRefused(backup, QStringLiteral("«%1» не є звичайним файлом").arg(QDir::toNativeSeparators(databaseFile)));

    // Beside the database: on its disk, and gone with everything in it at the end.
    QTemporaryDir folder(database.absoluteDir().filePath(QStringLiteral(".%1.restore-XXXXXX").arg(database.fileName())));
    if (!folder.isValid())
        throw restoreRefused(backup, QStringLiteral("не вдалося створити тимчасову теку поруч із базою даних (%1)").arg(folder.errorString()));
    DatabaseRestore result;
    const QString candidate = candidateOf(backup, folder.path(), result.backupVersion);
    {
        const FileConnection check(candidate, SQLITE_OPEN_READONLY);
        result.restoredVersion = versionIn(summaryOf(check));
    }
    const auto failed = [&](const QString &reason) {
        return Error(QStringLiteral("Не вдалося відновити базу даних «%1» з копії «%2»: %3.")
                         .arg(QDir::toNativeSeparators(databaseFile), QDir::toNativeSeparators(backup), reason));
    };
    const auto putWhole = [&](const QString &partial) {
        const FileConnection source(candidate, SQLITE_OPEN_READONLY);
        const FileConnection destination(partial, SQLITE_OPEN_READWRITE);
        destination.values(QStringLiteral("PRAGMA journal_mode = OFF"));
        backUp(source, destination);
    };

    if (!database.exists() && !database.isSymLink()) {
        // A journal or log left without its database would be read into the restored one.
        refuseOrphanJournal(databaseFile);
        try {
            if (writeCopy(databaseFile, databaseFile, ExistingCopy::LeaveAlone, putWhole, WrittenFile::Database).isEmpty())
                throw Error(QStringLiteral("базу даних щойно створила інша програма"));
        } catch (const Error &error) {
            throw failed(error.message());
        }
        return result;
    }

    result.damage = damageOf(databaseFile);
    if (!result.damage.isEmpty()) {
        // No program can work in it: it is kept as it is, and the restored file takes its name.
        try {
            const RawFile current(databaseFile);
            result.keptFile = writeCopy(databaseFile, keptFile, ExistingCopy::KeepBeside, [&](const QString &partial) { current.copyTo(partial); });
        } catch (const Error &error) {
            throw copyFailed(keptFile, error.message());
        }
        try {
            // SQLite would read the damaged file's write-ahead log into the
            // restored one: the log goes with the kept copy, whose commits it holds.
            moveLogBeside(databaseFile, result.keptFile);
            writeCopy(databaseFile, databaseFile, ExistingCopy::Replace, putWhole, WrittenFile::DamagedDatabase);
        } catch (const Error &error) {
            throw failed(error.message());
        }
        return result;
    }

    QString keptFault;
    try {
        // Declared first, so that it is closed after the connections.
        const RawFile current(databaseFile);
        const FileConnection source(candidate, SQLITE_OPEN_READONLY);
        const FileConnection destination(databaseFile, SQLITE_OPEN_READWRITE);
        destination.values(QStringLiteral("PRAGMA synchronous = FULL"));
        PageCopy restore(source, destination);
        // Under the write lock the file is the database as the last
        // acknowledged commit left it, and no other program changes it: its
        // bytes are the kept copy.
        const auto keep = [&](const QString &partial) {
            // A file another tool left in WAL mode has commits in its log
            // that the file's bytes lack; a reader sees them, and a reader
            // goes on beside a writer there.
            if (QFileInfo(databaseFile + QStringLiteral("-wal")).size() > 0) {
                fillCopy(databaseFile, partial);
                return;
            }
            current.copyTo(partial);
            const FileConnection copy(partial, SQLITE_OPEN_READWRITE);
            keepRollbackJournal(copy);
            if (const QString fault = damageOf(partial); !fault.isEmpty())
                throw Error(QStringLiteral("SQLite не визнає копію цілою (%1)").arg(fault));
            copy.values(QStringLiteral("PRAGMA application_id = %1").arg(databaseCopyMark));
        };
        try {
            result.keptFile = writeCopy(databaseFile, keptFile, ExistingCopy::KeepBeside, keep);
        } catch (const Error &error) {
            keptFault = error.message();
        }
        // Without the kept copy the backup is given up, and the database stays as it is.
        if (keptFault.isEmpty()) {
            restore.finish();
            const QString check = destination.values(QStringLiteral("PRAGMA quick_check")).value(0);
            if (check != u"ok")
                throw Error(QStringLiteral("SQLite не визнає відновлену базу даних цілою (%1)").arg(check));
        }
    } catch (const Error &error) {
        throw failed(error.message());
    }
    if (!keptFault.isEmpty())
        throw Error(copyFailed(keptFile, keptFault).message() + QStringLiteral(" Базу даних не змінено."));
    return result;
}

} // namespace zevra::data
