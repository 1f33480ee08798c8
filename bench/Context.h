#pragma once

#include <QDate>
#include <QString>
#include <memory>

namespace zevra::data { class Database; }

namespace zevra::bench {

// What one run measures: a copy of the demo database that scripts/bench.sh made
// for it (operations may write to it and put it back), the size it was made
// with, and a folder for the databases an operation creates.
class Context
{
public:
    QString location;    // SQLite file or postgresql:// URL
    QString scratchDir;  // SQLite: where created databases go
    int employees = 10000;
    int absences = 1000000;
    QString legacyFile;  // an Access file of the old program, for the import

    bool isServer() const;
    std::unique_ptr<data::Database> open() const;
    // Another database on the same server as `location`.
    QString serverUrl(const QString &databaseName) const;

    // The first day of the working period stored in data_per.
    static QDate workingPeriod(data::Database &database);
    // The report periods: the whole month before the working period, and the
    // twelve months that end with it (both full: the working month is still
    // being filled).
    struct Range { QDate begin, end; };
    static Range reportMonth(data::Database &database);
    static Range reportYear(data::Database &database);
    // The ten years that end with the report month: the whole of the demo data.
    static Range reportDecade(data::Database &database);
};

} // namespace zevra::bench
