#pragma once

#include "data/EngineFailure.h"

namespace zevra::data {

// What a PostgreSQL error means, by its SQLSTATE; `broken` when the driver has
// closed the connection or calls it a connection error (libpq words a broken
// link in the user's language, so its text is not matched). `table` is the
// statement's, for the errors that do not name theirs.
EngineFailure classifyPostgresError(const EngineMessage &message, bool broken, const QString &table);

} // namespace zevra::data
