#pragma once

#include <QString>
#include <functional>

namespace zevra::data { class Database; }

namespace zevra::app {

// The database that `init` and `import` write a whole schema into. A file
// that is not there yet is built apart and appears only once it is whole
// (data::buildNewDatabase); an existing file or a server database is written
// in place, and an existing file of another program is refused untouched.
void fillTargetDatabase(const QString &location, const std::function<void(data::Database &)> &fill);

} // namespace zevra::app
