#pragma once

#include <QString>

namespace zevra::data {

class Database;

// Copies an open SQLite database whole to the file `target` (replacing it, but
// never the database itself), page for page through SQLite's online backup,
// then proves the copy: SQLite finds it sound, and it holds the same tables
// with the same number of rows and the same schema version as the database
// held when it was read. The copy is one moment of the database: the reading
// connection holds a shared lock from the first count to the last page, so
// that other programs' writes wait (no longer than the busy timeout) and
// none lands halfway. The copy is on disk before this returns, readable and
// writable by its owner only (it holds the password hashes).
//
// The file is not read directly: a second descriptor of it closed in this
// process would drop the locks SQLite holds on it (POSIX record locks belong
// to the process), and another program could then write under us.
// Throws zevra::Error, leaving no copy behind.
void copyDatabaseFile(const Database &db, const QString &target);
// The same by the database file's name alone, for a thread of its own: it
// opens only connections of its own.
void copyDatabaseFile(const QString &databaseFile, const QString &target);

// What putting a backup back did.
struct DatabaseRestore
{
    QString keptFile;   // the database as it was before, empty when there was none
    int backupVersion = 0;
};

// Puts the SQLite backup `backup` into the database file `databaseFile`, the
// same way through SQLite's online backup, so that programs that have the
// database open read the restored pages. The backup is checked first (sound,
// with Zevra's tables, not of a newer schema version than this program's);
// the database as it was is then copied to `keptFile` (checked, its owner's
// only), unless there is none yet. Opening the database afterwards upgrades
// an older backup. Throws zevra::Error, the database unchanged, when the
// backup is refused.
DatabaseRestore restoreDatabaseFile(const QString &databaseFile, const QString &backup, const QString &keptFile);

} // namespace zevra::data
