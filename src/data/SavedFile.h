#pragma once

#include "data/OutputFile.h"

#include <QFile>
#include <QString>

namespace zevra::data {

// The one way the program writes a file: whole or not at all. The bytes go to
// a new file of a name nobody else chose, in the same folder, readable and
// writable by its owner only; commit() syncs it to the disk and renames it
// over the name in one step, so that the name holds the old file or the new
// one whole at every moment, and the old one is never removed first. What
// the name may hold is checked first and again just before the rename
// (checkOutputFile); a link to an ordinary file is followed, and the file it
// names is replaced. A failure throws zevra::Error saying why in the clerk's
// words (no such folder, no permission, no room on the disk) and removes the
// temporary file, never anything else.
class SavedFile
{
public:
    explicit SavedFile(const QString &fileName, WrittenFile kind = WrittenFile::Report, const QString &databaseFile = {});
    ~SavedFile();
    SavedFile(const SavedFile &) = delete;
    SavedFile &operator=(const SavedFile &) = delete;

    QIODevice &device() { return m_file; }
    void write(const QByteArray &bytes);
    // For a writer that fills the file by its name (SQLite's online backup,
    // pg_dump): the temporary file, empty, closed here, so that no second
    // descriptor of it in this process drops SQLite's locks when it closes.
    QString temporaryName();
    // The name the file takes (a link resolved).
    const QString &fileName() const { return m_fileName; }

    // Syncs the file and renames it over the name.
    void commit();
    // The same, but only if nothing has taken the name meanwhile: false, and
    // the file removed, if something has.
    bool commitNew();

private:
    void sync();
    void syncFolder() const;
    [[noreturn]] void fail();

    QString m_fileName;
    WrittenFile m_kind;
    QString m_databaseFile;
    QString m_temporary;
    QFile m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_done = false;
};

} // namespace zevra::data
