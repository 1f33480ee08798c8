#include "data/NewDatabaseFile.h"

#include "base/Errors.h"
#include "base/Platform.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>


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

// The file being built, which is ours alone: made with O_EXCL under a name
// nobody else chose, and removed only while it is still the file we made.
class BuildFile
{
public:
    explicit BuildFile(const QString &location) : m_location(location)
    {
        const QFileInfo target(location);
        QTemporaryFile file(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.new").arg(target.fileName())));
        file.setAutoRemove(false);
        if (!file.open())
            throw notCreated(location, file.errorString());
        m_path = file.fileName();
        file.close();
        m_identity = platform::linkIdentity(m_path);
    }
    ~BuildFile()
    {
        if (m_published)
            return;
        // The journal goes first and with its file only: a journal without
        // its database would roll the next one at that name back.
        if (m_identity && platform::linkIdentity(m_path) == m_identity) {
            QFile::remove(journalOf(m_path));
            QFile::remove(m_path);
        }
    }
    BuildFile(const BuildFile &) = delete;
    BuildFile &operator=(const BuildFile &) = delete;

    const QString &path() const { return m_path; }

    // Gives the finished file the database's name, unless that name is taken.
    void publish()
    {
        if (QFileInfo::exists(journalOf(m_path)))
            throw notCreated(m_location, QStringLiteral("файл не дописано до кінця"));
        refuseOrphanJournal(m_location);
        QString error;
        switch (platform::publishFile(m_path, m_location, &error)) {
        case platform::Publication::Done: break;
        case platform::Publication::NameTaken: throw alreadyThere(m_location);
        case platform::Publication::Failed: throw notCreated(m_location, error);
        }
        m_published = true;
        // The new name is on disk before the program says the database is there.
        platform::syncFolder(QFileInfo(m_location).absolutePath());
    }

private:
    QString m_location;
    QString m_path;
    std::optional<platform::FileIdentity> m_identity;
    bool m_published = false;
};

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
    BuildFile file(location);
    {
        const auto database = Database::open(file.path(), Database::OpenMode::CreateFile, session);
        fill(*database);
    }
    file.publish();
}

} // namespace zevra::data
