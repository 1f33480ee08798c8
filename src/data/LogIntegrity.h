#pragma once

#include "data/ClosedMonthDigests.h"

#include <QString>
#include <optional>

namespace zevra::data {

class Database;

// What a check of the log found: the first broken link of the log's chain,
// and every closed month changed since it was closed, with its rows.
struct LogIntegrityReport
{
    std::optional<QString> brokenLink;
    QList<ClosedMonthDigests::ChangedMonth> changedMonths;
    // Whether the check covered the log's chain (not on a server, not at start-up).
    bool chainChecked = false;
    // A server's database: nothing of it to check here.
    bool onServer = false;

    bool isClean() const { return !brokenLink && changedMonths.isEmpty(); }
    // What the clerk reads: the findings, or that there are none; with
    // `maxLines`, no more lines than that (a message box), the rest counted.
    QString text(int maxLines = 0) const;
    // The same for a message box: its first lines, and behind its details
    // all of them (empty when the box holds them all).
    QString boxText() const { return text(boxLines); }
    QString boxDetail() const { return boxText() == text() ? QString() : text(); }
    static constexpr int boxLines = 20;
};

// The one check of the log and the closed months, for `zevra log --verify`,
// the log window's "Перевірити журнал" and the desktop's start. On SQLite the
// file's owner can change anything; this shows whether someone did, from the
// log's chain (LogChain) and the closed months' digests (ClosedMonthDigests).
// A server's log is its rights' to keep: there the check has nothing to read.
class LogIntegrity
{
public:
    enum class Scope { Everything, ClosedMonths };
    static LogIntegrityReport check(const Database &db, Scope scope = Scope::Everything);
};

} // namespace zevra::data
