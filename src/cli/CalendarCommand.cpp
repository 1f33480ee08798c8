#include "cli/Commands.h"

#include "calendar/WorkCalendar.h"
#include "data/Database.h"
#include "data/WorkCalendarData.h"

#include <QLocale>

namespace zevra::cli {

namespace {

const QString calendarUsage = QStringLiteral("Використання: zevra calendar norms --year РІК");

int yearOption(const Invocation &inv)
{
    const QString text = inv.options.value(QStringLiteral("year"));
    if (text.isEmpty())
        throw UsageError(QStringLiteral("Вкажіть рік: --year РІК. ") + calendarUsage);
    bool ok = false;
    const int year = text.toInt(&ok);
    // QDate's own range is far wider; a calendar of these years is what a clerk keeps.
    if (!ok || year < 1900 || year > 2100)
        throw UsageError(QStringLiteral("Рік «%1» не підходить: потрібен рік від 1900 до 2100.").arg(shownInput(text)));
    return year;
}

QString row(const QString &name, const calendar::Norm &norm)
{
    return QStringLiteral("%1 %2 %3\n").arg(name, -10).arg(norm.days, 4).arg(calendar::hoursText(norm.minutes), 8);
}

} // namespace

// The month norms of working days and hours of a year, from the calendar the
// database keeps: what the clerk checks against the ministry's table.
int calendarCommand(const Invocation &inv, QTextStream &out)
{
    if (inv.words != QStringList{QStringLiteral("norms")})
        throw UsageError(calendarUsage);
    const int year = yearOption(inv);
    const auto db = data::Database::open(data::Database::defaultLocation(inv.database));
    const calendar::WorkCalendar workCalendar = data::loadWorkCalendar(*db);
    const QLocale ukrainian(QLocale::Ukrainian);
    out << QStringLiteral("Норми робочого часу на %1 рік\n").arg(year);
    out << QStringLiteral("%1 %2 %3\n").arg(QStringLiteral("Місяць"), -10).arg(QStringLiteral("Днів"), 4).arg(QStringLiteral("Годин"), 8);
    for (int month = 1; month <= 12; ++month) {
        const QString name = ukrainian.standaloneMonthName(month, QLocale::LongFormat);
        out << row(name.left(1).toUpper() + name.mid(1), workCalendar.monthNorm(year, month));
    }
    out << row(QStringLiteral("Рік"), workCalendar.yearNorm(year));
    return 0;
}

} // namespace zevra::cli
