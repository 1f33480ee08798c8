#pragma once

#include <QString>

namespace zevra::data { class QueryObject; }

namespace zevra::auth {

// Whether some row of `users` has this login and a hash of this password.
// The login reaches the database only as a parameter value. Rows are read
// through `query`, whose SQL text this sets.
bool checkLogin(data::QueryObject &query, const QString &login, const QString &password);

} // namespace zevra::auth
