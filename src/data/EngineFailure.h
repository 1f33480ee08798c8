#pragma once

#include <QString>

class QSqlError;

namespace zevra::data {

struct SchemaColumn;

// An engine's error as its classifier reads it: the engine's own words with
// the code taken off, the code, and both together for whoever supports the clerk.
struct EngineMessage
{
    explicit EngineMessage(const QSqlError &error);

    QString text;
    QString lower;
    QString code;
    QString detail;
};

// What went wrong, made out of an engine's words by that engine's classifier
// (PostgresFailures, SqliteFailures); each kind is told by one sentence
// (FailureSentences).
struct EngineFailure
{
    enum class Kind {
        Unknown,
        LostConnection,
        ClosedMonth,   // subject: the refusal the month's trigger raised
        AbsenceRule,   // subject: the refusal an absence rule's trigger raised (AbsenceRules)
        Duplicate,     // table: whose key or unique value is taken
        StillUsed,     // a foreign key: the row is used, or names one that is not there
        Check,         // subject: the constraint's name
        Missing,       // table, subject: the column left empty
        TextTooLong,   // subject: the most characters, when the engine says
        OutOfRange,    // column: the narrowed column a number did not fit
        UnfitValue,
        NotAnInteger,
        NoTable,       // subject: the table
        NoColumn,      // subject: the column, when the engine says
        OutOfMemory,
        ServerDiskFull,
        Busy,
        NotADatabase,
        ReadOnly,
        DiskFull,
        FileUnusable,
    };

    Kind kind = Kind::Unknown;
    QString table;
    QString subject;
    const SchemaColumn *column = nullptr;
};

} // namespace zevra::data
