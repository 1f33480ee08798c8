#pragma once

#include <QString>

namespace zevra::data {

// What a file the program writes is, for the words of a refusal and for what
// it may replace.
enum class WrittenFile {
    Report,       // a report or an export: replaces an ordinary file only
    ChangeLog,    // the change log as CSV: the same
    DatabaseCopy, // a backup or a kept copy: an ordinary file, or an earlier copy of ours
    Database,     // a new database: nothing may be there yet
    DamagedDatabase, // a restored database over one SQLite cannot read: over an ordinary file only
    PasswordFile, // libpq's password file: replaces an ordinary file only
};

// Refuses, before anything is written, an output file whose replacing would
// destroy what is not ours to replace: a database this process has open
// (however it is named: a hard link, a symbolic link, another path) or
// `databaseFile`, the journal, write-ahead log or shared memory file of any
// SQLite database, any other SQLite database (only a copy of ours, by a
// writer of copies, and only while no program has it open), a folder, a
// device, a FIFO, a socket, a link to nothing. An ordinary file, or none
// yet, passes. Throws zevra::Error with the reason.
void checkOutputFile(const QString &fileName, const QString &databaseFile = {}, WrittenFile kind = WrittenFile::Report);

// The mark of a copy of a Zevra database (SQLite's application_id in the
// file's header): a backup or a kept copy carries it, the database itself
// never, so that a copy may be replaced by the next copy and the database
// may not.
constexpr int databaseCopyMark = 0x5A455643;

// Every SQLite database file this process has open, for checkOutputFile: a
// Database registers its file for as long as it is open.
class OpenDatabaseFiles
{
public:
    static void add(const QString &fileName);
    static void remove(const QString &fileName);
    static bool contains(const QString &fileName);
};

} // namespace zevra::data
