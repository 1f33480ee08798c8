#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace zevra::data {

class QueryObject;

// A period of whole days, as every report and window reads one: from the start
// of its first day up to, not including, the start of the day after its last.
// A row stored with a time of day (an imported "2026-12-31 10:00") belongs to
// its day whatever the time, on both engines: SQLite compares the ISO texts,
// PostgreSQL casts them to timestamps.
struct DayPeriod
{
    QDate first;
    QDate last;

    static DayPeriod month(int year, int month);

    // "tabel_data >= ? AND tabel_data < ?", bound by values().
    static QString condition(const QString &column = QStringLiteral("tabel_data"));
    // The same with named parameters, bound by bindTo().
    static QString namedCondition(const QString &column = QStringLiteral("tabel_data"));

    // The first day and the day after the last, as ISO dates.
    QVariantList values() const;
    void bindTo(QueryObject &query) const;
};

} // namespace zevra::data
