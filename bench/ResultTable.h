#pragma once

#include <QString>

namespace zevra::bench {

// The one table scripts/bench.sh prints: for each operation its median time,
// peak memory, the floor beside it and the ratio, and the target. Reads the
// benchmark's JSON output <name>.json and floors.tsv ("name<TAB>milliseconds",
// or "failed") from `dir`.
struct ResultTable
{
    QString text;
    bool complete = true; // every operation measured, every floor replayed
};
ResultTable resultTable(const QString &dir, const QString &floorClient, bool markdown);

} // namespace zevra::bench
