#pragma once

#include "base/Errors.h"
#include "data/EngineFailure.h"

namespace zevra::data {

// Where a failure happened: what the sentences name besides the failure itself.
struct FailureContext
{
    QString detail;    // the engine's words and code
    QString location;  // the database file or server
    QString table;     // the statement's table
    QString operation; // "delete", "update", "insert" or empty
};

// The clerk's sentence for a failure, whichever engine reported it.
DatabaseError sentenceFor(const EngineFailure &failure, const FailureContext &context);

} // namespace zevra::data
