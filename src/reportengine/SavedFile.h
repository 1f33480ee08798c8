#pragma once

#include <QSaveFile>
#include <QString>

namespace zevra::reports {

// A file written whole or not at all: the bytes go to a temporary file beside
// it, renamed over the name only once all of them are on the disk. A failure
// throws zevra::Error saying why in the clerk's words (no such folder, no
// permission, no room on the disk) and leaves no file of that name behind.
// Only an ordinary file is replaced: checkOutputFile refuses the rest.
class SavedFile
{
public:
    explicit SavedFile(const QString &fileName);
    ~SavedFile();
    SavedFile(const SavedFile &) = delete;
    SavedFile &operator=(const SavedFile &) = delete;

    QIODevice &device() { return m_file; }
    void write(const QByteArray &bytes);
    void commit();

private:
    [[noreturn]] void fail();

    QString m_fileName;
    QSaveFile m_file;
};

} // namespace zevra::reports
