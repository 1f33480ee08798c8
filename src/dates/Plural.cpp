#include "dates/Plural.h"

namespace zevra::dates {

namespace {

const QString &pluralOf(qint64 number, const QString &one, const QString &few, const QString &many)
{
    const qint64 tens = number % 100;
    const qint64 units = number % 10;
    if (units == 1 && tens != 11)
        return one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

} // namespace

QString countOf(qint64 number, const QString &one, const QString &few, const QString &many)
{
    return QStringLiteral("%1 %2").arg(number).arg(pluralOf(number < 0 ? -number : number, one, few, many));
}

QString hoursCount(const QString &hoursText)
{
    // A fraction of an hour reads as "години" whatever its digits.
    bool whole = false;
    const qint64 number = hoursText.toLongLong(&whole);
    static const QString one = QStringLiteral("година"), few = QStringLiteral("години"), many = QStringLiteral("годин");
    return hoursText + u' ' + (whole ? pluralOf(number, one, few, many) : few);
}

} // namespace zevra::dates
