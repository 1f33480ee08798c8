#pragma once

#include "data/EngineFailure.h"

namespace zevra::data {

// What an SQLite error means, by its words (which carry what failed) and its
// result code. `table` is the statement's, for the errors that do not name theirs.
EngineFailure classifySqliteError(const EngineMessage &message, const QString &table);

} // namespace zevra::data
