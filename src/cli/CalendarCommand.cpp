#include "cli/Commands.h"

#include "calendar/WorkCalendar.h"
#include "data/Database.h"
#include "data/WorkCalendarData.h"

#include <QLocale>
#include <optional>

namespace zevra::cli {

namespace {

const QString calendarUsage = QStringLiteral("Використання: zevra calendar norms --year РІК [--peacetime]");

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

QString normText(const calendar::Norm &norm) { return QStringLiteral("%1 %2").arg(norm.days, 4).arg(calendar::hoursText(norm.minutes), 8); }

// A month's line: its norm, and beside it the peacetime one where asked.
QString row(const QString &name, const calendar::Norm &norm, const std::optional<calendar::Norm> &peacetime)
{
    return QStringLiteral("%1 %2%3\n").arg(name, -10, QChar(u' '))
        .arg(normText(norm), peacetime ? QStringLiteral("   ") + normText(*peacetime) : QString());
}

} // namespace

// The month norms of working days and hours of a year, from the calendar the
// database keeps: what the clerk checks against the ministry's table.
int calendarCommand(const Invocation &inv, QTextStream &out)
{
    if (inv.words != QStringList{QStringLiteral("norms")})
        throw UsageError(calendarUsage);
    const int year = yearOption(inv);
    const auto db = data::Database::open(data::Database::defaultLocation(inv.database), data::Database::OpenMode::Existing, inv.session);
    const calendar::WorkCalendar workCalendar = data::loadWorkCalendar(*db);
    const std::optional<calendar::WorkCalendar> peacetime =
        inv.has(QStringLiteral("peacetime")) ? std::optional(workCalendar.peacetime()) : std::nullopt;
    const QLocale ukrainian(QLocale::Ukrainian);
    out << QStringLiteral("Норми робочого часу на %1 рік%2\n").arg(year).arg(peacetime ? QStringLiteral(": воєнного стану і мирного часу") : QString());
    const QString heading = QStringLiteral("%1 %2").arg(QStringLiteral("Днів"), 4).arg(QStringLiteral("Годин"), 8);
    out << QStringLiteral("%1 %2%3\n").arg(QStringLiteral("Місяць"), -10).arg(heading, peacetime ? QStringLiteral("   ") + heading : QString());
    const auto peacetimeNorm = [&](auto norm) { return peacetime ? std::optional(norm(*peacetime)) : std::nullopt; };
    for (int month = 1; month <= 12; ++month) {
        const QString name = ukrainian.standaloneMonthName(month, QLocale::LongFormat);
        out << row(name.left(1).toUpper() + name.mid(1), workCalendar.monthNorm(year, month),
                   peacetimeNorm([&](const calendar::WorkCalendar &c) { return c.monthNorm(year, month); }));
    }
    out << row(QStringLiteral("Рік"), workCalendar.yearNorm(year), peacetimeNorm([&](const calendar::WorkCalendar &c) { return c.yearNorm(year); }));
    return 0;
}

} // namespace zevra::cli
