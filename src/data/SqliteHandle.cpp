#include "data/SqliteHandle.h"

#include "data/Database.h"

#include <QSqlDriver>

namespace zevra::data {

sqlite3 *sqliteHandle(const Database &database)
{
    const QVariant handle = database.connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace zevra::data
