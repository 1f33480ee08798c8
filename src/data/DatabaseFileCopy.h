#pragma once

#include <QString>

namespace zevra::data {

class Database;

// Copies an open SQLite database whole to the file `target` (replacing it),
// page for page through SQLite's online backup, then proves the copy: SQLite
// finds it sound, and it holds the same tables with the same number of rows
// and the same schema version. The copy is on disk before this returns, with
// the database file's permissions. Run it inside a transaction that holds the
// write lock, so that nobody changes the database meanwhile.
//
// The file is not read directly: a second descriptor of it closed in this
// process would drop the locks SQLite holds on it (POSIX record locks belong
// to the process), and another program could then write under us.
// Throws zevra::Error, leaving no copy behind.
void copyDatabaseFile(const Database &db, const QString &target);

} // namespace zevra::data
