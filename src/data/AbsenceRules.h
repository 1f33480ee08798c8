#pragma once

#include "base/Errors.h"

#include <QString>

namespace zevra::data {

class Database;

// What the engine refuses for every program that writes absences: the same
// employee, day and reason a second time, and more than 24 hours of absences
// for one employee on one day. Rows a database already holds stay as they are
// (and may be edited, as long as the day's hours do not grow past 24). On
// PostgreSQL the rule first holds the employee's row (FOR NO KEY UPDATE), as
// the range entry does, so that two writers of one employee take turns and
// the second sees the first one's row; on SQLite the write lock on the file
// does the same.
class AbsenceRules
{
public:
    // Schema step 7: the triggers on both engines.
    static void create(Database &db);
    // What takes the triggers away again, for whoever repairs a database by hand.
    static QStringList dropStatements(bool sqlite);
    // The server functions the triggers call, to drop before a restore.
    static QStringList serverFunctions();
    // The refusal the engine's text names, or none.
    static bool isRefusal(const QString &engineText);
    static DatabaseError refusalOf(const QString &engineText);
};

} // namespace zevra::data
