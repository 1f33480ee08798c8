#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace zevra::data {

class Database;

// The change log's rows on SQLite, each linked to the one before it: a row
// holds the hash of the row before (prev_hash) and the hash of that with its
// own contents (row_hash). Whoever has the file can still change anything in
// it, but a log row changed or removed by another program breaks the chain
// there, which LogIntegrity finds. On a server the chain stays empty: its
// clerks cannot write the log at all.
class LogChain
{
public:
    // The SQL function the chain's trigger calls, as each connection of ours defines it.
    static constexpr const char *hashFunction = "zevra_log_hash";
    // The two functions of `linkAfter`'s one pass: the row before's hash, and a row's hash after it.
    static constexpr const char *walkedFunction = "zevra_log_walked";
    static constexpr const char *walkFunction = "zevra_log_walk";
    // The columns a row's hash covers, in order.
    static const QStringList &contentColumns();
    // The row's hash: the row before's (null for the first row) and this row's values.
    static QString rowHash(const QVariant &previousHash, const QVariantList &contents);
    // Whether the log has the chain's columns (the later versions of the schema).
    static bool isPresent(const Database &db);
    // For each SQLite connection of ours: the hash as an SQL function, and
    // the trigger that links every row the log gets, one statement's many too.
    static void prepareConnection(const Database &db);
    // The upgrade step: the columns, and the rows already there linked in order.
    static void addTo(Database &db);
    // A load of many rows in one statement (ChangeLog::logEveryRowInserted;
    // the demo's largest tables go through LogChainLoad instead): the trigger's
    // lookup of the row before and its second write of each row cost more
    // than the load itself, so the trigger waits while the rows go in
    // (`pause`), and `linkAfter` then links every row after `lastId` in one
    // pass, carrying the row before's hash from row to row. The connection's
    // trigger is back afterwards.
    static void pause(const Database &db);
    static void linkAfter(const Database &db, qint64 lastId);
};

} // namespace zevra::data
