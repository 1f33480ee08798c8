#include "data/OutputFile.h"

#include "base/Errors.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zevra::data {

namespace {

// The files SQLite keeps beside a database while it is in use.
const QStringList companionSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

const QByteArray databaseStart("SQLite format 3\0", 16);

// The first bytes of what SQLite writes: a database, a rollback journal, a write-ahead log.
bool isSqliteFile(const QByteArray &start)
{
    static const QByteArray journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return start.startsWith(databaseStart) || start.startsWith(journal) || start.startsWith(QByteArray("\x37\x7f\x06\x82", 4))
           || start.startsWith(QByteArray("\x37\x7f\x06\x83", 4));
}

// The header's application_id, big-endian at offset 68.
int applicationId(const QByteArray &start)
{
    if (start.size() < 72 || !start.startsWith(databaseStart))
        return 0;
    const auto byte = [&](int i) { return quint32(quint8(start[68 + i])); };
    return int(byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3));
}

QByteArray firstBytes(const QString &fileName)
{
    // Non-blocking, in case it became a FIFO since it was looked at.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(100, '\0');
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    return bytes.left(got > 0 ? int(got) : 0);
}

bool statOf(const QString &fileName, struct stat &info) { return ::stat(QFile::encodeName(fileName).constData(), &info) == 0; }

bool sameFile(const struct stat &a, const QString &other)
{
    struct stat b{};
    return statOf(other, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool exists(const QString &fileName)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(fileName).constData(), &info) == 0;
}

Error refused(WrittenFile kind, const QString &fileName, const QString &why)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    switch (kind) {
    case WrittenFile::Report:
        return Error(QStringLiteral("Звіт не записано у «%1»: %2. Вкажіть інший файл.").arg(shown, why));
    case WrittenFile::ChangeLog:
        return Error(QStringLiteral("Журнал змін не записано у «%1»: %2. Вкажіть інший файл.").arg(shown, why));
    case WrittenFile::DatabaseCopy:
        return Error(QStringLiteral("Копію бази даних не записано у «%1»: %2. Вкажіть інший файл.").arg(shown, why));
    case WrittenFile::PasswordFile:
        return Error(QStringLiteral("Пароль не записано у файл паролів PostgreSQL «%1»: %2. Вкажіть інший файл у PGPASSFILE.").arg(shown, why));
    case WrittenFile::Database:
    case WrittenFile::DamagedDatabase:
        break;
    }
    return Error(QStringLiteral("Базу даних не створено у «%1»: %2. Вкажіть інший файл.").arg(shown, why));
}

QMutex openFilesMutex;
QStringList &openFiles()
{
    static QStringList files;
    return files;
}

// A database this process has open, or `databaseFile`, is `target`, or one of its companions is.
QString openDatabaseWhy(const struct stat &target, const QString &databaseFile)
{
    QStringList databases;
    {
        const QMutexLocker lock(&openFilesMutex);
        databases = openFiles();
    }
    if (!databaseFile.isEmpty())
        databases << databaseFile;
    for (const QString &database : std::as_const(databases)) {
        if (sameFile(target, database))
            return QStringLiteral("це файл відкритої бази даних");
        for (const QString &suffix : companionSuffixes)
            if (sameFile(target, database + suffix))
                return QStringLiteral("це журнал відкритої бази даних");
    }
    return {};
}

} // namespace

void OpenDatabaseFiles::add(const QString &fileName)
{
    const QMutexLocker lock(&openFilesMutex);
    openFiles() << fileName;
}

void OpenDatabaseFiles::remove(const QString &fileName)
{
    const QMutexLocker lock(&openFilesMutex);
    openFiles().removeOne(fileName);
}

bool OpenDatabaseFiles::contains(const QString &fileName)
{
    struct stat target{};
    return statOf(fileName, target) && !openDatabaseWhy(target, {}).isEmpty();
}

void checkOutputFile(const QString &fileName, const QString &databaseFile, WrittenFile kind)
{
    // A journal may not have its header written yet, and a file of that name
    // put beside a database would be taken for its journal: the name tells.
    for (const QString &suffix : companionSuffixes)
        if (fileName.endsWith(suffix) && exists(fileName.chopped(suffix.size())))
            throw refused(kind, fileName, QStringLiteral("це журнал бази даних SQLite"));
    if (!exists(fileName))
        return; // nothing there yet
    struct stat target{};
    // stat follows links: a link to the database is the database.
    if (!statOf(fileName, target))
        throw refused(kind, fileName, QStringLiteral("це посилання на файл, якого немає"));
    if (S_ISDIR(target.st_mode))
        throw refused(kind, fileName, QStringLiteral("це тека"));
    if (!S_ISREG(target.st_mode))
        throw refused(kind, fileName, QStringLiteral("це не звичайний файл (пристрій, канал або сокет)"));
    if (kind == WrittenFile::DamagedDatabase)
        return; // the database itself, which the restore replaces whole
    if (const QString why = openDatabaseWhy(target, databaseFile); !why.isEmpty())
        throw refused(kind, fileName, why);
    const QByteArray start = firstBytes(fileName);
    if (!isSqliteFile(start))
        return;
    if (kind == WrittenFile::DatabaseCopy && applicationId(start) == databaseCopyMark) {
        for (const QString &suffix : companionSuffixes)
            if (exists(fileName + suffix))
                throw refused(kind, fileName, QStringLiteral("цю копію зараз відкрила інша програма"));
        return; // an earlier copy of ours, which the new one replaces
    }
    throw refused(kind, fileName, QStringLiteral("це файл бази даних SQLite"));
}

} // namespace zevra::data
