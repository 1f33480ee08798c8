#include "reportengine/OutputFile.h"

#include "base/Errors.h"
#include "base/Platform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace zevra::reports {

namespace {

// The first bytes of what SQLite writes: a database, a rollback journal, a write-ahead log.
bool isSqliteFile(const QByteArray &start)
{
    static const QByteArray database("SQLite format 3\0", 16);
    static const QByteArray journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return start.startsWith(database) || start.startsWith(journal) || start.startsWith(QByteArray("\x37\x7f\x06\x82", 4))
           || start.startsWith(QByteArray("\x37\x7f\x06\x83", 4));
}

Error refused(const QString &fileName, const QString &why)
{
    return Error(QStringLiteral("Звіт не записано у «%1»: %2. Вкажіть інший файл.").arg(QDir::toNativeSeparators(fileName), why));
}

} // namespace

void checkOutputFile(const QString &fileName, const QString &databaseFile)
{
    using platform::FileKind;
    // Links followed: a link to the database is the database.
    const platform::FileStatus target = platform::fileStatus(fileName);
    if (target.kind == FileKind::Missing)
        return; // nothing there yet (or a dangling link, which the writer replaces)
    if (target.kind == FileKind::Directory)
        throw refused(fileName, QStringLiteral("це тека"));
    if (target.kind != FileKind::Regular)
        throw refused(fileName, QStringLiteral("це не звичайний файл (пристрій, канал або сокет)"));
    if (!databaseFile.isEmpty()) {
        const platform::FileStatus database = platform::fileStatus(databaseFile);
        if (database.kind != FileKind::Missing && database.identity == target.identity)
            throw refused(fileName, QStringLiteral("це файл відкритої бази даних"));
    }
    // Read without waiting, in case it became a FIFO since it was looked at.
    if (isSqliteFile(platform::firstBytes(fileName, 16)))
        throw refused(fileName, QStringLiteral("це файл бази даних SQLite"));
}

} // namespace zevra::reports
