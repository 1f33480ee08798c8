#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the program asks of the operating system beyond Qt: files made and
// published without replacing another, which file a path is, the account the
// process runs as, the terminal's echo, and where libpq keeps its passwords.
// The one place that speaks POSIX (and, for the few calls that have one, Windows).
namespace zevra::platform {

// The login name of the account the process runs as (its effective user, not
// what the environment claims), or its number where it has no name.
QString accountName();

// Makes `path` an empty file that only its owner can read and write, whatever
// the umask; a file there already is left as it is.
void createOwnerOnlyFile(const QString &path);

// Which file a path names: the same identity is the same file, whatever its names.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// The file a path names, itself when it is a symbolic link; none when nothing is there.
std::optional<FileIdentity> linkIdentity(const QString &path);

// What a path leads to, following symbolic links.
enum class FileKind { Missing, Directory, Regular, Other };
struct FileStatus
{
    FileKind kind = FileKind::Missing;
    FileIdentity identity;
    // Its names (hard links) in the file system; 0 where the system does not say.
    quint64 names = 0;
};
FileStatus fileStatus(const QString &path);

// Gives the file at `from` the name `to` unless `to` is taken: a hard link
// (then `from` goes), or on a file system without them a rename that replaces
// nothing. `error` is the system's words when it failed for another reason.
enum class Publication { Done, NameTaken, Failed };
Publication publishFile(const QString &from, const QString &to, QString *error);

// The entries of `folder` written to disk (a new name survives a power cut).
void syncFolder(const QString &folder);

// Up to `count` first bytes of a file, without waiting should it be a FIFO.
QByteArray firstBytes(const QString &path, int count);

// Turns the terminal's echo off for as long as it lives, when standard input
// is a terminal; a signal that ends the program meanwhile (Ctrl+C) gives the
// echo back first.
class EchoOff
{
public:
    explicit EchoOff(bool active);
    ~EchoOff();
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    bool m_active = false;
};

// Where a file lies, as far as SQLite's locking cares: on a network file
// system (NFS, SMB/CIFS, a FUSE mount such as sshfs, a cluster file system)
// processes on other machines share it, and SQLite's write-ahead log, which
// keeps its index in memory shared by the processes of one machine, would
// let them read and write past each other.
enum class FileSystemKind { Local, Network };
// The kind of a file system by the type number statfs() gives it.
FileSystemKind fileSystemKindOfType(qint64 statfsType);
// The kind of the file system that holds `path` (its folder, when the file
// is yet to be made); Local when the system does not say.
FileSystemKind fileSystemKind(const QString &path);

// libpq's password file, by libpq's own rule: PGPASSFILE, else ~/.pgpass (the
// home from HOME, else the account's), on Windows %APPDATA%\postgresql\pgpass.conf.
QString passwordFilePath();

} // namespace zevra::platform
