#pragma once

#include "data/Session.h"

#include <QString>
#include <functional>

namespace zevra::data {

class Database;

// Creates the SQLite database `location`, which must not exist yet: `fill`
// writes it (schema and rows, in transactions of its own) while it is a file
// of another name in the same folder, readable by its owner only; once it is
// whole and closed it takes the name `location`, and only if nothing has taken
// that name meanwhile. Two programs creating one file at once: one wins, the
// other says the database already exists and leaves the winner's alone. A
// failure removes the unfinished file and its journal, never anything else.
//
// Its rows' references to other rows (foreign keys) are checked as each row
// goes in, or, for rows of our own making (a new database, the demo), once
// for all rows when the file is full: one pass instead of a look-up a row.
// `session` is the connection's that fills it.
enum class ReferenceCheck { EachRow, OnceWhole };
void buildNewDatabase(const QString &location, const std::function<void(Database &)> &fill,
                      ReferenceCheck references = ReferenceCheck::EachRow, const Session &session = {});

// A rollback journal or a write-ahead log without its database, which SQLite
// would read into any database later put at that path: refused with a
// message that says so.
void refuseOrphanJournal(const QString &location);

} // namespace zevra::data
