#pragma once

struct sqlite3;

namespace zevra::data {

class Database;

// The handle under Qt's SQLite driver (Debian builds both on the one
// library), for what Qt SQL does not offer; null on another engine.
sqlite3 *sqliteHandle(const Database &database);

} // namespace zevra::data
