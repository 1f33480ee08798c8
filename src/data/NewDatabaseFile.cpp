#include "data/NewDatabaseFile.h"

#include "base/Errors.h"
#include "base/Platform.h"
#include "data/Database.h"
#include "data/SavedFile.h"
#include "data/Dialect.h"

#include <QSqlQuery>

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
    if (QFileInfo::exists(location))
        return;
    for (const QString &journal : {journalOf(location), location + QStringLiteral("-wal")})
        if (QFileInfo::exists(journal))
            throw DatabaseError(QStringLiteral("Поруч лежить журнал «%1», а бази даних «%2» немає. SQLite прочитав би такий журнал у будь-яку "
                                           "нову базу даних на цьому місці й зіпсував би її. Якщо база даних «%2» не "
                                           "переміщена деінде разом із ним, вилучіть журнал і повторіть команду.")
                                .arg(QDir::toNativeSeparators(journal), QDir::toNativeSeparators(location)),
                            {}, DatabaseError::Kind::Connection);
}

void buildNewDatabase(const QString &location, const std::function<void(Database &)> &fill, ReferenceCheck references,
                      const Session &session)
{
    refuseOrphanJournal(location);
    // Built apart under a name nobody else chose, 0600, and linked to its name
    // only if nothing has taken it; an unfinished one goes with its journal.
    SavedFile file(location, WrittenFile::Database);
    const QString path = file.temporaryName();
    {
        const auto database = Database::open(path, Database::OpenMode::CreateFile, session);
        // Nobody else knows this file, and a failure removes it whole: while it
        // fills, a rollback journal and the syncs of every commit protect
        // nothing, and they cost the most of a big load. The file is synced once
        // it is complete, as it takes its name (SavedFile::commitNew).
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
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        throw notCreated(location, QStringLiteral("файл не дописано до кінця"));
    refuseOrphanJournal(location);
    if (!file.commitNew())
        throw alreadyThere(location);
}

} // namespace zevra::data
