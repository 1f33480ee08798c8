#include "data/NewDatabaseFile.h"

#include "base/Errors.h"
#include "base/Platform.h"
#include "data/Database.h"
#include "data/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


namespace zevra::data {

namespace {

QString journalOf(const QString &file) { return file + QStringLiteral("-journal"); }

DatabaseError alreadyThere(const QString &location)
{
    return DatabaseError(QStringLiteral("База даних «%1» уже існує (її щойно створила інша програма або вона вже була): її не змінено.")
                             .arg(QDir::toNativeSeparators(location)),
                         {}, DatabaseError::Kind::Schema);
}

DatabaseError notCreated(const QString &location, const QString &reason)
{
    return DatabaseError(QStringLiteral("Не вдалося створити базу даних «%1»: %2.").arg(QDir::toNativeSeparators(location), reason), {},
                         DatabaseError::Kind::Connection);
}

} // namespace

void refuseOrphanJournal(const QString &location)
{
    const QString journal = journalOf(location);
    if (QFileInfo::exists(journal) && !QFileInfo::exists(location))
        throw DatabaseError(QStringLiteral("Поруч лежить журнал «%1», а бази даних «%2» немає. Такий журнал повернув би будь-яку "
                                           "нову базу даних на цьому місці до порожньої. Якщо база даних «%2» не "
                                           "переміщена деінде разом із ним, вилучіть журнал і повторіть команду.")
                                .arg(QDir::toNativeSeparators(journal), QDir::toNativeSeparators(location)),
                            {}, DatabaseError::Kind::Connection);
}

void buildNewDatabase(const QString &location, const std::function<void(Database &)> &fill, const Session &session)
{
    refuseOrphanJournal(location);
    // Built apart under a name nobody else chose, 0600, and linked to its name
    // only if nothing has taken it; an unfinished one goes with its journal.
    SavedFile file(location, WrittenFile::Database);
    const QString path = file.temporaryName();
    {
        const auto database = Database::open(path, Database::OpenMode::CreateFile, session);
        fill(*database);
    }
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        throw notCreated(location, QStringLiteral("файл не дописано до кінця"));
    refuseOrphanJournal(location);
    if (!file.commitNew())
        throw alreadyThere(location);
}

} // namespace zevra::data
