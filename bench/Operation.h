#pragma once

#include "Context.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zevra::bench {

// One measured operation. prepare() runs once, before the first measurement;
// each measurement is before() (not timed), run() (timed), after() (not timed).
// The statements run() sends are replayed through the engine's own client as
// the floor; those after() sends put the database back, and are replayed,
// untimed, after each replay of the floor.
class Operation
{
public:
    virtual ~Operation() = default;
    virtual void prepare() {}
    virtual void before() {}
    virtual void run() = 0;
    virtual void after() {}

    // An operation measured in another process reports that process's figures
    // for its last run in place of its own run's.
    virtual std::optional<double> reportedSeconds() const { return std::nullopt; }
    virtual std::optional<qint64> reportedPeakBytes() const { return std::nullopt; }
};

// What the suite reports an operation against; zero means no such target.
struct Target
{
    double maxMs = 0;
    double maxFloorRatio = 0;
    double maxPeakMb = 0;
};

struct OperationInfo
{
    QString name;          // the benchmark's name: lower case, digits, "_"
    QString label;         // its row in the table
    int order = 0;         // rows go by this, then by the order they were added
    int repetitions = 5;   // measurements; the table shows their median
    Target target;
    bool hasFloor = true;  // false: it sends no SQL worth a floor
    bool createsDatabase = false; // its floor runs on a new, empty database
    int floorRuns = 7;
    // For an operation whose work is not SQL of ours (a copy through the
    // engine's backup): the client's own commands doing the same, replayed as
    // they stand, once per floor run.
    std::function<QString(const Context &)> floorScript;
    std::function<std::unique_ptr<Operation>(const Context &)> make;
};

class Operations
{
public:
    static void add(OperationInfo info);
    static const std::vector<OperationInfo> &all();
    static const OperationInfo *find(const QString &name);
};

// Defined by each group of operations; BenchMain calls them in table order.
void addDataOperations(const Context &context);
void addReportOperations(const Context &context);
void addWindowOperations(const Context &context);

} // namespace zevra::bench
