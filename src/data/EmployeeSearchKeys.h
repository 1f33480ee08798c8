#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zevra::data {

class Database;

// The employees' search keys, kept by the engine in works_search beside
// works: each surname and name as the find box compares them (case folded,
// every apostrophe one, see RowSearch::searchKey), in an index, so that a
// search among a hundred thousand employees reads only those it finds. The
// engine's triggers keep the keys on every write to works, on either engine
// and from any program, the sqlite3 tool included.
class EmployeeSearchKeys
{
public:
    // The upgrade step: the table, its indexes and triggers, the keys of the
    // employees already there.
    static void createTable(Database &db);
    // The function those triggers run on the server, as DROP takes it.
    static QStringList serverFunctions();

    // The numbers of the employees the clerk's text finds, in the order a
    // clerk visits them: digits by the personnel number (exactly first, then
    // as its start), text by the start of the surname, then by the start of
    // the name; each group by number. `within`: a table or view of employees
    // (works, Now_works) that holds them, or empty for every employee.
    static QList<qint64> find(const Database &db, const QString &typed, const QString &within = {});
};

} // namespace zevra::data
