#pragma once

#include "data/OutputFile.h"

#include <QString>
#include <functional>

namespace zevra::data {

class Database;

// What a copy does about a file already under its name.
enum class ExistingCopy {
    Replace,    // a backup the clerk names: replaces an ordinary file or an earlier copy of ours
    KeepBeside, // a kept copy: never over anything, the first free of NAME, NAME-2, NAME-3 ... (NAME-2.bak for NAME.bak)
    LeaveAlone, // the day's copy: a file there means it is made, and none is
};

// Copies an open SQLite database whole to the file `target`, page for page
// through SQLite's online backup, then proves the copy: SQLite finds it sound,
// and it holds the same tables with the same number of rows and the same
// schema version as the database held when it was read. The copy is one
// moment of the database: the reading connection holds a shared lock from the
// first count to the last page, so that other programs' writes wait (no
// longer than the busy timeout) and none lands halfway. The copy is written
// through SavedFile (what it may replace, 0600, renamed into place whole) and
// carries databaseCopyMark. Returns the name it took, empty when `existing`
// is LeaveAlone and the name was taken.
//
// The file is not read directly: a second descriptor of it closed in this
// process would drop the locks SQLite holds on it (POSIX record locks belong
// to the process), and another program could then write under us.
// Throws zevra::Error, leaving no copy behind.
QString copyDatabaseFile(const Database &db, const QString &target, ExistingCopy existing = ExistingCopy::Replace);
// The same by the database file's name alone, for a thread of its own: it
// opens only connections of its own.
QString copyDatabaseFile(const QString &databaseFile, const QString &target, ExistingCopy existing = ExistingCopy::Replace);

// The name a kept copy takes at its `attempt`th try (1: `name` itself).
QString keptCopyName(const QString &name, int attempt);

// A copy of the database `databaseFile` (empty for a server's) written
// through SavedFile by `fill`, which writes the temporary file by its name;
// the file then takes `target` as `existing` says. Returns the name taken.
QString writeCopy(const QString &databaseFile, const QString &target, ExistingCopy existing, const std::function<void(const QString &partial)> &fill,
                  WrittenFile kind = WrittenFile::DatabaseCopy);

// What putting a backup back did.
struct DatabaseRestore
{
    QString keptFile;   // the database as it was before, empty when there was none
    QString damage;     // why SQLite could not read the database as it was, empty when it could
    int backupVersion = 0;
    int restoredVersion = 0; // the schema version after the backup was brought up to date
};

// Puts the SQLite backup `backup` into the database file `databaseFile`. The
// backup is accepted only as a Zevra database this program opens and
// upgrades, tried on a copy of it beside the database before anything
// changes; that upgraded copy is what is put back. A sound database is
// written over through SQLite's online backup, so that programs that have it
// open read the restored pages: its write lock is taken first and held to the
// end, and the database as it was is kept (KeepBeside `keptFile`) while it is
// held, so every commit acknowledged before is in the kept copy and every one
// after lands in the restored database. A database SQLite cannot read is kept
// byte for byte and replaced whole (`damage` says what SQLite found); a
// missing one is created (0600). Throws zevra::Error, the database unchanged,
// when the backup is refused.
DatabaseRestore restoreDatabaseFile(const QString &databaseFile, const QString &backup, const QString &keptFile);

} // namespace zevra::data
