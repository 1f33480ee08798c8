#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zevra::data {

class Database;

// What each closed month held when it was closed, on SQLite: whoever has the
// file can change a closed month with another program (the closed months'
// triggers switched off, or dropped), so closing stores a digest of each
// month's absences and the absences themselves. A month whose absences no
// longer hash to its digest was changed since, and the stored rows name what
// changed. A server needs none of it: its clerks cannot go round its triggers.
class ClosedMonthDigests
{
public:
    // A closed month changed since it was closed, and its rows concerned, said.
    struct ChangedMonth
    {
        QDate month;
        QStringList rows;
    };

    // For each SQLite connection of ours: the digest as an SQL aggregate function.
    static void prepareConnection(const Database &db);
    // Whether the database keeps them (SQLite, from the version that added them).
    static bool arePresent(const Database &db);
    // The upgrade step: the tables, and the months closed now as they stand.
    static void createTables(Database &db);
    // Records the months from `from` (invalid: every month) to the one before
    // `firstOpen`, inside the closing's transaction.
    static void record(Database &db, const QDate &from, const QDate &firstOpen);
    // Forgets the months from `from` on (invalid: every month), as they open.
    static void forget(Database &db, const QDate &from);
    // Every closed month whose absences differ from what it held when closed,
    // and every month recorded as closed that is open without being opened by us.
    static QList<ChangedMonth> changedMonths(const Database &db);
};

} // namespace zevra::data
