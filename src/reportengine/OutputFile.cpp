#include "reportengine/OutputFile.h"

#include "base/Errors.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zevra::reports {

namespace {

// The first bytes of what SQLite writes: a database, a rollback journal, a write-ahead log.
bool isSqliteFile(const QByteArray &start)
{
    static const QByteArray database("SQLite format 3\0", 16);
    static const QByteArray journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return start.startsWith(database) || start.startsWith(journal) || start.startsWith(QByteArray("\x37\x7f\x06\x82", 4))
           || start.startsWith(QByteArray("\x37\x7f\x06\x83", 4));
}

QByteArray firstBytes(const QString &fileName)
{
    // Non-blocking, in case it became a FIFO since it was looked at.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(16, '\0');
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    return bytes.left(got > 0 ? int(got) : 0);
}

Error refused(const QString &fileName, const QString &why)
{
    return Error(QStringLiteral("Звіт не записано у «%1»: %2. Вкажіть інший файл.").arg(QDir::toNativeSeparators(fileName), why));
}

} // namespace

void checkOutputFile(const QString &fileName, const QString &databaseFile)
{
    struct stat target{};
    // stat follows links: a link to the database is the database.
    if (::stat(QFile::encodeName(fileName).constData(), &target) != 0)
        return; // nothing there yet (or a dangling link, which the writer replaces)
    if (S_ISDIR(target.st_mode))
        throw refused(fileName, QStringLiteral("це тека"));
    if (!S_ISREG(target.st_mode))
        throw refused(fileName, QStringLiteral("це не звичайний файл (пристрій, канал або сокет)"));
    struct stat database{};
    if (!databaseFile.isEmpty() && ::stat(QFile::encodeName(databaseFile).constData(), &database) == 0
        && database.st_dev == target.st_dev && database.st_ino == target.st_ino)
        throw refused(fileName, QStringLiteral("це файл відкритої бази даних"));
    if (isSqliteFile(firstBytes(fileName)))
        throw refused(fileName, QStringLiteral("це файл бази даних SQLite"));
}

} // namespace zevra::reports
