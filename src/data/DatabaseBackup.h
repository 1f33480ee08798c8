#pragma once

#include "data/DatabaseFileCopy.h"

#include <QString>

namespace zevra::data {

class Database;

// A backup of a whole Zevra database while other clerks keep working, and
// putting one back.
//
// SQLite: the engine's online backup (data/DatabaseFileCopy), checked. A
// PostgreSQL server's database: its own dump program, pg_dump, in its custom
// format, checked by pg_restore --list; the password reaches them as it
// reaches us (~/.pgpass, a service file or PGPASSWORD), never on a command line.
// Either way the copy is readable by its owner only, and never replaces the
// database it is made of. Throws zevra::Error, leaving no copy behind.
void backUpDatabase(const Database &db, const QString &target);
// The same by location: a SQLite file is copied without opening it as a
// Database does (a program posting in a loop would keep those statements
// waiting), a server's database is opened.
void backUpDatabase(const QString &location, const QString &target);

// Puts the backup `backup` back into the database at `location` (a file or a
// postgresql:// URL), keeping the database as it was first: a file as
// FILE.before-restore, a server's database as DBNAME.before-restore in the
// working folder. A backup of a newer schema version is refused, the
// database unchanged; one of an older version is upgraded by the next open.
DatabaseRestore restoreDatabase(const QString &location, const QString &backup);

// Where restoreDatabase keeps the database as it was.
QString beforeRestoreFileName(const QString &location);

} // namespace zevra::data
