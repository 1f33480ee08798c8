#pragma once

#include "data/Transaction.h"

#include <optional>

namespace zevra::data {

class Database;

// The read transaction of a report read in pieces (a page, a block of
// employees). Where readers leave writers be (SQLite's write-ahead log, a
// server), it is one transaction from the first piece to the last, so the
// whole report shows one state of the data. Where a reader keeps every write
// waiting (SQLite's rollback journal, on a network file system), each piece
// is read in a transaction of its own and the lock is let go between pieces:
// a clerk's post then waits for one piece at most, not for the whole report,
// and the report may show a post made between two of its pages.
class ReportReading
{
public:
    explicit ReportReading(Database &database);

    // Before a piece is read: begins its transaction where pieces are read apart.
    void beginPiece();
    // After a piece: ends its transaction where pieces are read apart.
    void endPiece();
    // After the last piece.
    void finish();

    bool readsInPieces() const { return m_inPieces; }
    // The whole run is inside a transaction its caller opened.
    bool isJoined() const { return m_joined; }

private:
    void close();

    Database &m_database;
    bool m_joined;
    bool m_inPieces;
    bool m_finished = false;
    std::optional<Transaction> m_transaction;
};

} // namespace zevra::data
