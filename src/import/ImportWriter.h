#pragma once

#include "import/ImportReport.h"
#include "import/LegacyData.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace zevra::data { class Database; }

namespace zevra::import {

// Turns the five tables of a legacy Access file into rows the Zevra database
// accepts, and writes them. The legacy file enforced no rule, ours does (keys,
// references, hours 0 to 24, text sizes), so every row that would break one is
// either kept by a stated rule or stops the import before anything is written:
//
// - an absence whose employee number is not in `works` keeps it, under an added
//   employee "Невідомий працівник" with that number; one without a number gets
//   such an employee with a free number;
// - an absence whose reason is not in `reason` keeps it, under an added reason
//   "Невідома причина N"; one without a reason gets "Невідома причина" with a
//   free number;
// - an employee or reason without a number gets a free number (nothing can
//   refer to it);
// - rows that repeat another row entirely are written once; two different
//   employees (or reasons) with one number stop the import: which of them the
//   absences mean is for the clerk to say;
// - hours outside 0 to 24 or not whole, a text longer than its column, a date
//   outside the years 1 to 9999, a number too big for its column: stop;
// - a table that lost rows (fewer read than the file declares): stop;
// - an absence without a date is kept without one, and listed: no month shows it.
//
// Empty values stay empty, dates keep their time of day (to the second), and
// passwords are hashed: the clear text never reaches the database.
class ImportWriter
{
public:
    // Checks that the file has every table and column the import needs, in
    // types that fit (throws zevra::Error naming what is missing), and maps all
    // rows. No database is touched.
    explicit ImportWriter(const LegacyFile &file);

    const ImportReport &report() const { return m_report; }
    bool canWrite() const { return !m_report.isStopped(); }

    // The rows that will be written, per target table, in the target's column
    // order: int, QString or QDateTime (UTC, the wall-clock value), null where
    // there is no value. Passwords are already hashes.
    const QList<QVariantList> &rows(const QString &table) const;
    static const QStringList &columns(const QString &table);

    // Throws zevra::Error when `database` cannot take an import: it holds
    // tables that are not Zevra's, an incomplete schema, or rows (unless
    // `replace`).
    static void checkTarget(data::Database &database, bool replace);

    // One transaction: the schema when the database has no tables at all, the
    // old rows removed when `replace`, then every mapped row. All or nothing.
    // Throws zevra::Error when the report says stop, or the database refuses.
    void write(data::Database &database, bool replace);

private:
    void plan(const LegacyFile &file);

    ImportReport m_report;
    QMap<QString, QList<QVariantList>> m_rows;
};

} // namespace zevra::import
