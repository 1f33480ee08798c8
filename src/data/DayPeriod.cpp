/*
 * Builds the SQL range condition for a span of days and the two dates that fill it; both forms
 * take them from values(), so they select the same rows.
 */
#include "data/DayPeriod.h"

#include "data/QueryObject.h"

namespace zevra::data {

namespace {

const QString firstParameter = QStringLiteral("PeriodFirst");
const QString afterParameter = QStringLiteral("PeriodAfter");

QString isoDate(const QDate &date) { return date.toString(Qt::ISODate); }

} // namespace

DayPeriod DayPeriod::month(int year, int month)
{
    const QDate first(year, month, 1);
    // Stepping back from the next month's first day fits each month's length: for February 2024, 1
    // March less a day is the 29th.
    return {first, first.addMonths(1).addDays(-1)};
}

QString DayPeriod::condition(const QString &column)
{
    return QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
}

QString DayPeriod::namedCondition(const QString &column)
{
    return QStringLiteral("%1 >= :%2 AND %1 < :%3").arg(column, firstParameter, afterParameter);
}

QVariantList DayPeriod::values() const
{
    return {isoDate(first), isoDate(last.addDays(1))};
}

void DayPeriod::bindTo(QueryObject &query) const
{
    const QVariantList bounds = values();
    query.setParameter(firstParameter, bounds[0]);
    query.setParameter(afterParameter, bounds[1]);
}

} // namespace zevra::data
