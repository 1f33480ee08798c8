#pragma once

#include "data/DatabaseFileCopy.h"

#include <QDate>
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
// postgresql:// URL), keeping the database as it was first, each time under a
// name of its own that no later restore overwrites: a file as
// FILE.before-restore-DATE, a server's database as DBNAME.before-restore-DATE
// in the working folder (a second one that day: …-2, and so on). A backup of
// a newer schema version is refused, the database unchanged; a SQLite backup
// of an older version is put back upgraded, a server's by the next open.
DatabaseRestore restoreDatabase(const QString &location, const QString &backup);

// The first name restoreDatabase tries for the database as it was on `day`.
QString beforeRestoreFileName(const QString &location, const QDate &day);

} // namespace zevra::data
