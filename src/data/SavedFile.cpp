#include "data/SavedFile.h"

#include "base/Errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zevra::data {

namespace {

QString nativeName(const QString &path) { return QDir::toNativeSeparators(path); }

// Qt's own text is English and names the temporary file; the clerk needs the cause.
QString reasonFor(const QString &fileName, const QString &errorText, bool noRoom)
{
    const QFileInfo target(fileName);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("теки «%1» немає").arg(nativeName(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("«%1» не є текою").arg(nativeName(folder.filePath()));
    if (target.isDir())
        return QStringLiteral("це тека, а не файл");
    if (!folder.isWritable() || (target.exists() && !target.isWritable()))
        return QStringLiteral("немає дозволу на запис у теку «%1»").arg(nativeName(folder.filePath()));
    if (noRoom)
        return QStringLiteral("на диску немає місця (%1)").arg(errorText);
    return errorText;
}

// A link to a file is written through: the file it names is replaced, the link stays.
QString resolved(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : fileName;
}

bool identityOf(const QString &file, dev_t &device, ino_t &inode)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

} // namespace

SavedFile::SavedFile(const QString &fileName, WrittenFile kind, const QString &databaseFile)
    : m_fileName(resolved(fileName)), m_kind(kind), m_databaseFile(databaseFile)
{
    // Renaming over a database, a device or a FIFO would lose what it is.
    checkOutputFile(fileName, m_databaseFile, m_kind);
    const QFileInfo target(m_fileName);
    // mkstemp makes it with O_EXCL and mode 0600, whatever the umask: it may hold the password hashes.
    const QByteArray suffix(".part");
    QByteArray pattern = QFile::encodeName(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName()))) + suffix;
    const int fd = ::mkostemps(pattern.data(), int(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throw Error(QStringLiteral("Не вдалося записати файл «%1»: %2.")
                        .arg(nativeName(m_fileName), reasonFor(m_fileName, QString::fromLocal8Bit(std::strerror(error)), error == ENOSPC)));
    }
    m_temporary = QFile::decodeName(pattern);
    identityOf(m_temporary, m_device, m_inode);
    if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(pattern.constData());
        fail();
    }
}

SavedFile::~SavedFile()
{
    if (m_done)
        return;
    m_file.close();
    // Only while it is still the file made here; a journal SQLite left beside it goes with it.
    dev_t device = 0;
    ino_t inode = 0;
    if (identityOf(m_temporary, device, inode) && device == m_device && inode == m_inode) {
        for (const char *companion : {"-journal", "-wal", "-shm"})
            QFile::remove(m_temporary + QLatin1StringView(companion));
        QFile::remove(m_temporary);
    }
}

void SavedFile::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        fail();
}

QString SavedFile::temporaryName()
{
    m_file.close();
    return m_temporary;
}

void SavedFile::sync()
{
    // QFile's buffer is flushed first: a disk that fills then would otherwise
    // leave a short file renamed over the old one.
    if (m_file.isOpen()) {
        if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
            fail();
        m_file.close();
        return;
    }
    const int fd = ::open(QFile::encodeName(m_temporary).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        fail();
}

void SavedFile::syncFolder() const
{
    // The new name is on disk before the program says the file is there.
    const int fd = ::open(QFile::encodeName(QFileInfo(m_fileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void SavedFile::commit()
{
    sync();
    // What is there may have changed while the file was written.
    checkOutputFile(m_fileName, m_databaseFile, m_kind);
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_fileName).constData()) != 0)
        fail();
    m_done = true;
    syncFolder();
}

bool SavedFile::commitNew()
{
    sync();
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_fileName);
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
    } else if (errno == EEXIST) {
        return false;
    } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        // A file system without hard links can still rename without replacing.
        if (errno == EEXIST)
            return false;
        fail();
    }
    m_done = true;
    syncFolder();
    return true;
}

void SavedFile::fail()
{
    const int error = errno;
    const QString text = m_file.error() != QFileDevice::NoError ? m_file.errorString() : QString::fromLocal8Bit(std::strerror(error));
    const bool noRoom = m_file.error() == QFileDevice::ResourceError || error == ENOSPC;
    const QString reason = reasonFor(m_fileName, text, noRoom);
    throw Error(QStringLiteral("Не вдалося записати файл «%1»: %2.").arg(nativeName(m_fileName), reason));
}

} // namespace zevra::data
