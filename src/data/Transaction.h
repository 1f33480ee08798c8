#pragma once

#include "data/Database.h"

namespace zevra::data {

// A transaction that ends with its scope: begun on construction, rolled back
// on destruction unless commit() was called, so that an exception leaves no
// transaction open and nothing of it written.
//
// Inside a transaction already open on the database it joins that one, since
// the engines do not nest transactions: its commit() leaves the commit to the
// outer guard. A joined guard that ends without commit() does not roll back at
// once (the outer code would run on outside any transaction, each statement
// written by itself); it marks the transaction given up, and the outer commit
// then rolls all of it back and reports that nothing was written.
//
// A PostgreSQL transaction cut by a lost connection stays failed: its commit
// throws, and the guard's rollback ends it without asking the server; the next
// transaction opens a new connection.
class Transaction
{
public:
    // A joined guard takes no lock of its own: the outer transaction's is the one held.
    explicit Transaction(Database &database, Database::Lock lock = Database::Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws a translated DatabaseError when the engine refuses; the guard then still rolls back.
    void commit();
    bool isJoined() const { return m_joined; }
    // Every statement of a transaction of its own then sees the data as it
    // stood at the first one. SQLite's transactions always do; a server's
    // statements each see what was committed when they started, unless told.
    // Called before the transaction's first query.
    void keepOneSnapshot() const;

private:
    Database &m_database;
    bool m_joined;
    bool m_committed = false;
};

} // namespace zevra::data
