#include "dates/DateFormat.h"

#include "data/Errors.h"

#include <QFileInfo>

namespace zevra::dates {

namespace {

QLocale &currentLocale()
{
    static QLocale locale = localeFromEnvironment();
    return locale;
}

// Widens each run of d, M and y to two, two and four letters; keeps the rest.
QString widenedFormat(const QString &format)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == u'd' && run <= 2)
            out += QStringLiteral("dd");
        else if (c == u'M' && run <= 2)
            out += QStringLiteral("MM");
        else if (c == u'y')
            out += QStringLiteral("yyyy");
        else
            out += QString(run, c);
        i += run;
    }
    return out;
}

} // namespace

QLocale localeFromEnvironment()
{
    for (const char *name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (value.isEmpty())
            continue;
        QString tag = QString::fromLocal8Bit(value);
        tag = tag.section(u'.', 0, 0).section(u'@', 0, 0);
        if (tag == u"C" || tag == u"POSIX")
            break;
        const QLocale locale(tag);
        if (locale.language() == QLocale::C)
            break;
        return locale;
    }
    return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
}

const QLocale &appLocale() { return currentLocale(); }

void setAppLocale(const QLocale &locale) { currentLocale() = locale; }

QDateTime zeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QString periodText(const QDate &date, const QLocale &locale)
{
    const QDate d = date.isValid() ? date : zeroDate().date();
    return locale.standaloneMonthName(d.month(), QLocale::LongFormat) + u' '
         + QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString periodText(const QDateTime &dateTime, const QLocale &locale)
{
    return periodText(dateTime.isValid() ? dateTime.date() : QDate(), locale);
}

QString shortDateFormat(const QLocale &locale)
{
    return widenedFormat(locale.dateFormat(QLocale::ShortFormat));
}

QChar dateSeparator(const QLocale &locale)
{
    for (const QChar c : shortDateFormat(locale))
        if (c != u'd' && c != u'M' && c != u'y')
            return c;
    return u'.';
}

QString shortDate(const QDate &date, const QLocale &locale)
{
    return date.isValid() ? locale.toString(date, shortDateFormat(locale)) : QString();
}

QString dateTimeText(const QDateTime &value, const QLocale &locale)
{
    if (!value.isValid())
        return {};
    QString text = shortDate(value.date(), locale);
    if (value.time() != QTime(0, 0))
        text += u' ' + locale.toString(value.time(), QLocale::LongFormat).section(u' ', 0, 0);
    return text;
}

QString inputMask(const QLocale &locale)
{
    QString mask;
    for (const QChar c : shortDateFormat(locale))
        mask += (c == u'd' || c == u'M' || c == u'y') ? QChar(u'9') : c;
    return mask + QStringLiteral(";_");
}

QString emptyMaskText(const QLocale &locale)
{
    QString text;
    for (const QChar c : shortDateFormat(locale))
        text += (c == u'd' || c == u'M' || c == u'y') ? QChar(u'_') : c;
    return text;
}

QDate parseMasked(const QString &text, const QLocale &locale)
{
    const QChar sep = dateSeparator(locale);
    QString digits = text;
    digits.remove(sep);
    if (digits.trimmed().remove(u'_').isEmpty())
        return {};
    const QString format = shortDateFormat(locale);
    QString example = format;
    example.replace(QStringLiteral("dd"), QStringLiteral("ДД")).replace(QStringLiteral("MM"), QStringLiteral("ММ")).replace(QStringLiteral("yyyy"), QStringLiteral("РРРР"));
    if (text.contains(u'_') || text.contains(u' ') || text.size() != format.size())
        throw ValidationError(QStringLiteral("«%1» — неповна дата. Введіть дату у вигляді %2.").arg(text, example));
    const QDate date = locale.toDate(text, format);
    if (!date.isValid())
        throw ValidationError(QStringLiteral("«%1» не є правильною датою. Введіть дату у вигляді %2.").arg(text, example));
    return date;
}

QDate firstDayOfMonth(const QDate &date) { return QDate(date.year(), date.month(), 1); }

void pinLocalTimeZone()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}

QDate lastDayOfMonth(const QDate &date) { return QDate(date.year(), date.month(), date.daysInMonth()); }

} // namespace zevra::dates
