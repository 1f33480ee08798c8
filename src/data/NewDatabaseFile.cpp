#include "data/NewDatabaseFile.h"

#include "base/Errors.h"
#include "data/Database.h"
#include "data/Dialect.h"

#include <QSqlQuery>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

bool identityOf(const QString &file, FileIdentity &identity)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    identity = {info.st_dev, info.st_ino};
    return true;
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
        identityOf(m_path, m_identity);
    }
    ~BuildFile()
    {
        if (m_published)
            return;
        // The journal goes first and with its file only: a journal without
        // its database would roll the next one at that name back.
        FileIdentity now;
        if (identityOf(m_path, now) && now == m_identity) {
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
        syncFile();
        refuseOrphanJournal(m_location);
        const QByteArray from = QFile::encodeName(m_path);
        const QByteArray to = QFile::encodeName(m_location);
        if (::link(from.constData(), to.constData()) == 0) {
            m_published = true;
            ::unlink(from.constData());
        } else if (errno == EEXIST) {
            throw alreadyThere(m_location);
        } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
            // A file system without hard links can still rename without replacing.
            m_published = true;
        } else if (errno == EEXIST) {
            throw alreadyThere(m_location);
        } else {
            throw notCreated(m_location, QString::fromLocal8Bit(std::strerror(errno)));
        }
        syncFolder();
    }

private:
    // It was filled without syncs (see buildNewDatabase): its contents reach
    // the disk before its name does.
    void syncFile() const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            throw notCreated(m_location, reason);
        }
        ::close(fd);
    }

    // The new name is on disk before the program says the database is there.
    void syncFolder() const
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(m_location).absolutePath());
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    QString m_location;
    QString m_path;
    FileIdentity m_identity;
    bool m_published = false;
};

// Every reference of the file's rows checked at once: the distinct values of
// each referring column (read along an index, where one begins with it), each
// looked for among the rows referred to. Ten million absences take a second
// or less, where SQLite's own check looks up every row's in turn.
bool holdsRowsReferringToNone(const Database &db)
{
    QSqlQuery references = db.exec(QStringLiteral("SELECT m.name, f.id, f.\"table\", f.\"from\", f.\"to\", "
                                                  "(SELECT count(*) FROM pragma_foreign_key_list(m.name) g WHERE g.id = f.id) "
                                                  "FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table'"));
    struct Reference
    {
        QString table, column, referred, referredColumn;
        bool single;
    };
    QList<Reference> all;
    while (references.next())
        all.append({references.value(0).toString(), references.value(3).toString(), references.value(2).toString(),
                    references.value(4).toString(), references.value(5).toInt() == 1});
    for (const Reference &r : std::as_const(all)) {
        const auto q = [](const QString &name) { return Dialect::quoteIdentifier(name); };
        const QString check = r.single && !r.referredColumn.isEmpty()
            ? QStringLiteral("SELECT 1 FROM (SELECT DISTINCT %1 AS k FROM %2) WHERE k IS NOT NULL AND NOT EXISTS "
                             "(SELECT 1 FROM %3 WHERE %4 = k) LIMIT 1")
                  .arg(q(r.column), q(r.table), q(r.referred), q(r.referredColumn))
            : QStringLiteral("PRAGMA foreign_key_check(%1)").arg(q(r.table));
        if (db.exec(check).next())
            return true;
    }
    return false;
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

void buildNewDatabase(const QString &location, const std::function<void(Database &)> &fill, ReferenceCheck references)
{
    refuseOrphanJournal(location);
    BuildFile file(location);
    {
        const auto database = Database::open(file.path(), Database::OpenMode::CreateFile);
        // Nobody else knows this file, and a failure removes it whole: while it
        // fills, a rollback journal and the syncs of every commit protect
        // nothing, and they cost the most of a big load. The file is synced once
        // it is complete, before it takes its name.
        database->exec(QStringLiteral("PRAGMA journal_mode = OFF"));
        database->exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // The indexes a big load builds again at its end sort on a few threads.
        database->exec(QStringLiteral("PRAGMA threads = 4"));
        // Outside any transaction: SQLite ignores the setting inside one.
        if (references == ReferenceCheck::OnceWhole)
            database->exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        fill(*database);
        if (references == ReferenceCheck::OnceWhole) {
            if (holdsRowsReferringToNone(*database))
                throw notCreated(location, QStringLiteral("у ній є рядки, що посилаються на відсутні записи"));
            database->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        }
        database->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        database->exec(QStringLiteral("PRAGMA synchronous = FULL"));
    }
    file.publish();
}

} // namespace zevra::data
