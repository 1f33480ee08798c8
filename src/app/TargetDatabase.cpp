#include "app/TargetDatabase.h"

#include "base/Errors.h"
#include "base/Platform.h"
#include "data/Database.h"
#include "data/NewDatabaseFile.h"

#include <QDir>
#include <QFileInfo>

namespace zevra::app {

namespace {

// A SQLite file with tables, none of them ours: another program's data.
void refuseForeignFile(data::Database &database)
{
    QSqlQuery tables = database.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (tables.next() && tables.value(0).toInt() > 0 && !database.hasZevraTables())
        throw Error(QStringLiteral("Файл «%1» — база даних іншої програми (у ній інші таблиці), тож Зевра її не змінює. "
                                   "Вкажіть новий файл: --database ШЛЯХ.")
                        .arg(QDir::toNativeSeparators(database.location())));
}

// Any constant, another than the upgrade's: every Zevra program filling a
// server database asks for the same advisory lock.
constexpr qint64 fillLockKey = 0x5a65767262;

// Two programs filling one server database take turns: the second then finds
// the first one's tables and says so, instead of tripping over the catalog
// in the middle of its own CREATE TABLE.
class ServerFillLock
{
public:
    explicit ServerFillLock(data::Database &database) : m_database(database)
    {
        m_database.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(fillLockKey));
    }
    ~ServerFillLock()
    {
        try {
            m_database.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(fillLockKey));
        } catch (const Error &) {
            // A lost connection took its lock with it.
        }
    }
    ServerFillLock(const ServerFillLock &) = delete;
    ServerFillLock &operator=(const ServerFillLock &) = delete;

private:
    data::Database &m_database;
};

} // namespace

void fillTargetDatabase(const QString &location, const std::function<void(data::Database &)> &fill, data::ReferenceCheck references,
                        const data::Session &session)
{
    const bool server = data::Database::isServerUrl(location);
    // A dangling link is a name taken as well: the new file never replaces it.
    const QFileInfo file(location);
    if (server || file.exists() || file.isSymLink()) {
        // SQLite finds a file's write-ahead log by the file's name: through a
        // second name it would write the pages without the log that the
        // programs using the first name read.
        if (!server && platform::fileStatus(location).names > 1)
            throw Error(QStringLiteral("Файл «%1» має ще одну назву (жорстке посилання), тож може бути базою даних під іншою назвою: "
                                       "Зевра його не змінює. Вкажіть новий файл: --database ШЛЯХ.")
                            .arg(QDir::toNativeSeparators(location)));
        const auto database = data::Database::open(location, data::Database::OpenMode::CreateFile, session);
        if (!server) {
            refuseForeignFile(*database);
            fill(*database);
            return;
        }
        const ServerFillLock lock(*database);
        fill(*database);
        return;
    }
    data::buildNewDatabase(location, fill, references, session);
}

} // namespace zevra::app
