#include "data/DailyBackup.h"

#include "base/Errors.h"
#include "data/DatabaseFileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zevra::data {

namespace {

const QString dateInName = QStringLiteral("yyyy-MM-dd");

} // namespace

DailyBackup::DailyBackup(const QString &databaseFile) : m_databaseFile(databaseFile) {}

QString DailyBackup::folder() const { return m_databaseFile + QStringLiteral(".backups"); }

QString DailyBackup::fileFor(const QDate &day) const
{
    const QFileInfo database(m_databaseFile);
    return QDir(folder()).filePath(QStringLiteral("%1-%2.%3").arg(database.completeBaseName(), day.toString(dateInName), database.suffix()));
}

bool DailyBackup::isDue(const QDate &today) const { return !QFileInfo::exists(fileFor(today)); }

QStringList DailyBackup::copies() const
{
    const QFileInfo database(m_databaseFile);
    // The dates in the names sort as the days do.
    const QStringList names = QDir(folder()).entryList({database.completeBaseName() + QStringLiteral("-\?\?\?\?-\?\?-\?\?.") + database.suffix()},
                                                       QDir::Files, QDir::Name);
    QStringList files;
    for (const QString &name : names)
        files << QDir(folder()).filePath(name);
    return files;
}

QString DailyBackup::make(const QDate &today) const
{
    if (!QFileInfo(folder()).isDir()) {
        if (!QDir().mkpath(folder()))
            throw Error(QStringLiteral("Не вдалося створити теку резервних копій «%1».").arg(QDir::toNativeSeparators(folder())));
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString file = fileFor(today);
    // Programs started together each try; the first one's copy stays, and the others make none.
    if (copyDatabaseFile(m_databaseFile, file, ExistingCopy::LeaveAlone).isEmpty())
        return file;
    QStringList all = copies();
    while (all.size() > kept)
        QFile::remove(all.takeFirst());
    return file;
}

} // namespace zevra::data
