#include "cli/TargetDatabase.h"

#include "base/Errors.h"
#include "data/Database.h"
#include "data/NewDatabaseFile.h"

#include <QDir>
#include <QFileInfo>

namespace zevra::cli {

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

} // namespace

void fillTargetDatabase(const QString &location, const std::function<void(data::Database &)> &fill)
{
    const bool server = data::Database::isServerUrl(location);
    // A dangling link is a name taken as well: the new file never replaces it.
    const QFileInfo file(location);
    if (server || file.exists() || file.isSymLink()) {
        const auto database = data::Database::open(location, data::Database::OpenMode::CreateFile);
        if (!server)
            refuseForeignFile(*database);
        fill(*database);
        return;
    }
    data::buildNewDatabase(location, fill);
}

} // namespace zevra::cli
