#include "base/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace zevra::platform {

namespace {

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

#ifndef Q_OS_WIN
FileIdentity identityOf(const struct stat &info) { return {quint64(info.st_dev), quint64(info.st_ino)}; }

// The terminal as it was before its echo went off, for a signal that ends the
// program meanwhile, and the handlers that signal had before.
termios echoingTerminal{};
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction previousHandlers[std::size(endingSignals)]{};

void restoreEchoAndEnd(int signal)
{
    tcsetattr(STDIN_FILENO, TCSANOW, &echoingTerminal);
    const char newline = '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, &newline, 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#else
HANDLE consoleInput = nullptr;
DWORD consoleMode = 0;
#endif

} // namespace

QString accountName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    const passwd *account = getpwuid(geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(geteuid());
#endif
}

void createOwnerOnlyFile(const QString &path)
{
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
#else
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
#endif
}

#ifndef Q_OS_WIN
std::optional<FileIdentity> linkIdentity(const QString &path)
{
    struct stat info{};
    if (::lstat(encoded(path).constData(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

FileStatus fileStatus(const QString &path)
{
    struct stat info{};
    if (::stat(encoded(path).constData(), &info) != 0)
        return {};
    const FileKind kind = S_ISDIR(info.st_mode) ? FileKind::Directory : S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::Other;
    return {kind, identityOf(info), quint64(info.st_nlink)};
}

Publication publishFile(const QString &from, const QString &to, QString *error)
{
    const QByteArray source = encoded(from);
    const QByteArray target = encoded(to);
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Publication::Done;
    }
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Publication::Done;
    if (errno == EEXIST)
        return Publication::NameTaken;
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return Publication::Failed;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QByteArray firstBytes(const QString &path, int count)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(count, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    return bytes.left(got > 0 ? int(got) : 0);
}
#endif

EchoOff::EchoOff(bool active)
{
#ifdef Q_OS_WIN
    consoleInput = GetStdHandle(STD_INPUT_HANDLE);
    m_active = active && GetConsoleMode(consoleInput, &consoleMode);
    if (m_active)
        SetConsoleMode(consoleInput, consoleMode & ~ENABLE_ECHO_INPUT);
#else
    m_active = active && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &echoingTerminal) == 0;
    if (!m_active)
        return;
    for (size_t i = 0; i < std::size(endingSignals); ++i) {
        struct sigaction action{};
        action.sa_handler = restoreEchoAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(endingSignals[i], &action, &previousHandlers[i]);
    }
    termios quiet = echoingTerminal;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
#endif
}

EchoOff::~EchoOff()
{
    if (!m_active)
        return;
#ifdef Q_OS_WIN
    SetConsoleMode(consoleInput, consoleMode);
#else
    tcsetattr(STDIN_FILENO, TCSANOW, &echoingTerminal);
    for (size_t i = 0; i < std::size(endingSignals); ++i)
        sigaction(endingSignals[i], &previousHandlers[i], nullptr);
#endif
    std::fputs("\n", stderr);
}

FileSystemKind fileSystemKindOfType(qint64 statfsType)
{
    // The magic numbers of linux/magic.h and of the file systems that keep their own.
    static const qint64 network[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFF534D42, // CIFS
        0xFE534D42, // SMB2
        0x65735546, // FUSE: sshfs, GlusterFS, rclone, s3fs
        0x73757245, // Coda
        0x5346414F, // AFS (OpenAFS)
        0x6B414653, // AFS (kAFS)
        0x00C36400, // Ceph
        0x01021997, // 9P (v9fs)
        0x564C,     // NCP
        0x7461636F, // OCFS2
        0x01161970, // GFS2
        0x0BD00BD0, // Lustre
        0x47504653, // GPFS
        0x013111A8, // IBRIX
        0x19830326, // BeeGFS, FhGFS
    };
    const qint64 type = statfsType & 0xFFFFFFFF;
    return std::find(std::begin(network), std::end(network), type) != std::end(network) ? FileSystemKind::Network : FileSystemKind::Local;
}

FileSystemKind fileSystemKind(const QString &path)
{
    const QFileInfo file(path);
    const QString held = file.exists() ? file.absoluteFilePath() : file.absolutePath();
#ifdef Q_OS_WIN
    if (held.startsWith(QStringLiteral("//")) || held.startsWith(QStringLiteral("\\\\")))
        return FileSystemKind::Network;
    const std::wstring root = QDir::toNativeSeparators(held.left(3)).toStdWString();
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE ? FileSystemKind::Network : FileSystemKind::Local;
#else
    struct statfs info {};
    if (::statfs(encoded(held).constData(), &info) != 0)
        return FileSystemKind::Local;
    return fileSystemKindOfType(qint64(info.f_type));
#endif
}

QString passwordFilePath()
{
    const QString named = qEnvironmentVariable("PGPASSFILE");
    if (!named.isEmpty())
        return named;
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + QStringLiteral("/postgresql/pgpass.conf");
#else
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        const passwd *account = getpwuid(geteuid());
        home = account ? QString::fromLocal8Bit(account->pw_dir) : QString();
    }
    return home + QStringLiteral("/.pgpass");
#endif
}

} // namespace zevra::platform
