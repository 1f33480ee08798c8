#pragma once

#include "data/Session.h"

#include <QString>
#include <functional>

#include "data/NewDatabaseFile.h"

namespace zevra::data { class Database; }

namespace zevra::app {

// The database that `init` and `import` write a whole schema into. A file
// that is not there yet is built apart and appears only once it is whole
// (data::buildNewDatabase); an existing file or a server database is written
// in place, and an existing file of another program is refused untouched.
// `references`: how a file built apart checks its rows' references; `session`
// is the connection's that fills it.
void fillTargetDatabase(const QString &location, const std::function<void(data::Database &)> &fill,
                        data::ReferenceCheck references = data::ReferenceCheck::EachRow, const data::Session &session = {});

} // namespace zevra::app
