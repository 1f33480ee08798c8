#include "dates/DateFormat.h"

#include "base/Errors.h"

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

QString monthOfYearText(const QDate &date, const QLocale &locale)
{
    // The locale's month name for a date is its genitive ("грудня"); alone it is "грудень".
    const QDate d = date.isValid() ? date : zeroDate().date();
    return QStringLiteral("%1 %2 року").arg(locale.monthName(d.month(), QLocale::LongFormat)).arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString periodText(const QDateTime &dateTime, const QLocale &locale)
{
    return periodText(dateTime.isValid() ? dateTime.date() : QDate(), locale);
}

QString shortDateFormat(const QLocale &locale)
{
    return widenedFormat(locale.dateFormat(QLocale::ShortFormat));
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

QDate earliestTypedDate() { return QDate(1900, 1, 1); }

QDate latestTypedDate() { return QDate(2099, 12, 31); }

namespace {

void requireTypedRange(const QDate &date, const QString &text, const QString &how)
{
    if (date < earliestTypedDate() || date > latestTypedDate())
        throw ValidationError(QStringLiteral("«%1» — рік має бути від %2 до %3. %4")
                                  .arg(shownInput(text)).arg(earliestTypedDate().year()).arg(latestTypedDate().year()).arg(how));
}

} // namespace

QDate parseMasked(const QString &text, const QLocale &locale)
{
    // Read position by position against the short format, as the mask lays the
    // text out: the digits of a part stand where its letters stand, every other
    // character is the format's own. The locale's date parser is lenient (signs,
    // spaces, other digits), which a typed date must not be.
    const QString format = shortDateFormat(locale);
    QString example = format;
    example.replace(QStringLiteral("dd"), QStringLiteral("ДД")).replace(QStringLiteral("MM"), QStringLiteral("ММ")).replace(QStringLiteral("yyyy"), QStringLiteral("РРРР"));
    const QString how = QStringLiteral("Введіть дату у вигляді %1.").arg(example);

    auto isLetter = [](QChar f) { return f == u'd' || f == u'M' || f == u'y'; };
    auto isLiteral = [&](QChar c) { return !isLetter(c) && format.contains(c); };
    auto isBlank = [](QChar c) { return c == u'_' || c == u' '; };
    bool anyDigit = false, foreign = false;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        anyDigit = anyDigit || digit;
        foreign = foreign || !(digit || isBlank(c) || isLiteral(c));
    }
    if (!anyDigit && !foreign)
        return {};
    if (foreign || text.size() > format.size())
        throw ValidationError(QStringLiteral("«%1» не є правильною датою. %2").arg(shownInput(text), how));
    bool gap = text.size() < format.size();
    int day = 0, month = 0, year = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar f = format.at(i);
        const QChar c = text.at(i);
        if (!isLetter(f)) {
            if (c != f)
                gap = true; // a part typed short, so the rest has moved up
            continue;
        }
        if (c < u'0' || c > u'9') {
            gap = true;
            continue;
        }
        int &part = f == u'd' ? day : f == u'M' ? month : year;
        part = part * 10 + (c.unicode() - u'0');
    }
    if (gap)
        throw ValidationError(QStringLiteral("«%1» — неповна дата. %2").arg(shownInput(text), how));
    const QDate date(year, month, day);
    if (!date.isValid())
        throw ValidationError(QStringLiteral("«%1» не є правильною датою: такого дня немає. %2").arg(shownInput(text), how));
    requireTypedRange(date, text, how);
    return date;
}

QDate parseIsoDate(const QString &text, const QString &option)
{
    const QString how = QStringLiteral("Дату%1 пишуть у вигляді РРРР-ММ-ДД, наприклад 2026-12-01.")
                            .arg(option.isEmpty() ? QString() : QStringLiteral(" після ") + option);
    bool shape = text.size() == 10;
    for (qsizetype i = 0; shape && i < text.size(); ++i) {
        const QChar c = text.at(i);
        shape = (i == 4 || i == 7) ? c == u'-' : (c >= u'0' && c <= u'9');
    }
    if (!shape)
        throw ValidationError(QStringLiteral("«%1» не є датою. %2").arg(shownInput(text), how));
    const QDate date(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
    if (!date.isValid())
        throw ValidationError(QStringLiteral("«%1» не є правильною датою: такого дня немає. %2").arg(shownInput(text), how));
    requireTypedRange(date, text, how);
    return date;
}

QDate firstDayOfMonth(const QDate &date) { return QDate(date.year(), date.month(), 1); }

QDate lastDayOfMonth(const QDate &date) { return QDate(date.year(), date.month(), date.daysInMonth()); }

bool isInWorkingMonth(const QDate &date, const QDate &period)
{
    return period.isValid() && date.isValid() && firstDayOfMonth(date) == firstDayOfMonth(period);
}

QString outsideWorkingMonthMessage() { return QStringLiteral("Введена дата не доривнює даті робочого періоду"); }

void pinLocalTimeZone()
{
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}

} // namespace zevra::dates
