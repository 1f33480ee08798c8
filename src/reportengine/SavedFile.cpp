#include "reportengine/SavedFile.h"

#include "base/Errors.h"
#include "reportengine/OutputFile.h"

#include <QDir>
#include <QFileInfo>

namespace zevra::reports {

namespace {

QString nativeName(const QString &path) { return QDir::toNativeSeparators(path); }

// Qt's own text is English and names the temporary file; the clerk needs the cause.
QString reasonFor(const QString &fileName, const QFileDevice &file)
{
    const QFileInfo target(fileName);
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return QStringLiteral("теки «%1» немає").arg(nativeName(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("«%1» не є текою").arg(nativeName(folder.filePath()));
    if (target.isDir())
        return QStringLiteral("це тека, а не файл");
    if (!folder.isWritable() || (target.exists() && !target.isWritable()))
        return QStringLiteral("немає дозволу на запис у теку «%1»").arg(nativeName(folder.filePath()));
    if (file.error() == QFileDevice::ResourceError)
        return QStringLiteral("на диску немає місця (%1)").arg(file.errorString());
    return file.errorString();
}

} // namespace

SavedFile::SavedFile(const QString &fileName) : m_fileName(fileName), m_file(fileName)
{
    // Renaming over a database, a device or a FIFO would lose what it is.
    checkOutputFile(fileName);
    if (QFileInfo(fileName).isDir() || !m_file.open(QIODevice::WriteOnly))
        fail();
}

SavedFile::~SavedFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void SavedFile::write(const QByteArray &bytes)
{
    if (m_file.write(bytes) != bytes.size())
        fail();
}

void SavedFile::commit()
{
    // QSaveFile's commit closes the file without looking at what the last
    // flush of its buffer came to: a disk that fills then would leave a
    // short file renamed over the old one. The buffer is flushed first here.
    if (!m_file.flush() || !m_file.commit())
        fail();
}

void SavedFile::fail()
{
    const QString reason = reasonFor(m_fileName, m_file);
    if (m_file.isOpen())
        m_file.cancelWriting();
    throw Error(QStringLiteral("Не вдалося записати файл «%1»: %2.").arg(nativeName(m_fileName), reason));
}

} // namespace zevra::reports
