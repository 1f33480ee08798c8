#pragma once

#include "base/Errors.h"

#include <QDate>
#include <QString>

namespace zevra::data {

class Database;

// The months no longer open to change: every month before the first open one.
// Payroll closes them in order, up to a month, and an administrator opens them
// again from the command line. The rule holds in the database as well (a
// trigger on `tabel`, for every program): what this class says first is the
// same refusal in the clerk's words, read fresh from the database each time,
// so that a month closed by another program meanwhile is refused as well.
class ClosedMonths
{
public:
    // The first day of the first open month; invalid when no month is closed.
    static QDate firstOpenMonth(const Database &db);
    // A date without a value reads as 30.12.1899, as the timesheet shows it.
    static bool isClosed(const Database &db, const QDate &date);
    // Throws the refusal when the date's month is closed.
    static void refuseChangeIn(const Database &db, const QDate &date);

    // Closes every month up to and including `month`'s; throws when it already is closed.
    static void closeThrough(Database &db, const QDate &month);
    // Opens `month`'s month and every later one; throws when it is not closed.
    static void openFrom(Database &db, const QDate &month);
    // Opens every month (the import: the months of the data it brings are open).
    static void openAll(Database &db);

    // "Місяць листопад 2026 закрито. Зміни в ньому неможливі."
    static ValidationError refusal(const QDate &date);
    // The engine's refusal: with the month where the engine could name it.
    static DatabaseError refusalOf(const QString &engineText);
    // What closing through `month` would close, for the clerk's question:
    // "місяці від грудня 2025 року до листопада 2026 року".
    // Refuses (ValidationError) a month already closed.
    static QString monthsToClose(const Database &db, const QDate &month);
    // What the clerk is asked before they close, and told once they are: on
    // SQLite, that the file's owner can still change them, and that it shows.
    static QString closingQuestion(const Database &db, const QString &monthsToClose);
    static QString closedNotice(const Database &db, const QString &monthsClosed);
};

} // namespace zevra::data
