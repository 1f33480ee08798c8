#include "reportengine/ReportFormat.h"

#include <cmath>

namespace zevra::reports {

namespace {

// Rounds half away from zero, as the number patterns do, and drops trailing zeros.
QString fixedTrimmed(double value, int decimals, bool grouped, const QLocale &locale)
{
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(std::fabs(value) * scale) / scale;
    if (value < 0 && rounded != 0)
        rounded = -rounded;
    QLocale l = locale;
    l.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString text = l.toString(rounded, 'f', decimals);
    const QString point = l.decimalPoint();
    const qsizetype at = text.lastIndexOf(point);
    if (at >= 0) {
        qsizetype end = text.size();
        while (end > at + point.size() && text.at(end - 1) == l.zeroDigit().front())
            --end;
        if (end == at + point.size())
            end = at;
        text.truncate(end);
    }
    return text;
}

} // namespace

QString periodLine(const QDateTime &begin, const QDateTime &end, const QLocale &locale)
{
    return QStringLiteral("з ") + dates::shortDate(begin.date(), locale) + QStringLiteral(" по ")
         + dates::shortDate(end.date(), locale);
}

QString formatShare(double percent, const QLocale &locale)
{
    return fixedTrimmed(percent, 2, false, locale) + QStringLiteral(" %");
}

QString formatHours(double hours, const QLocale &locale)
{
    return fixedTrimmed(hours, 3, true, locale);
}

QString formatSum(double value, const QLocale &locale)
{
    if (value == std::floor(value) && std::fabs(value) < 9e15)
        return QString::number(qint64(value));
    return fixedTrimmed(value, 3, false, locale);
}

} // namespace zevra::reports
