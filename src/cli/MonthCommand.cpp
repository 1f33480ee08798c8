#include "cli/Commands.h"

#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "dates/DateFormat.h"

#include <QRegularExpression>

namespace zevra::cli {

namespace {

const QString monthUsage = QStringLiteral("Використання: zevra month close|open РРРР-ММ (наприклад, zevra month close 2026-11)");

// Strictly "2026-11", within the years a date may take.
QDate parseMonth(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const auto m = form.match(text);
    const QDate month = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1) : QDate();
    if (!month.isValid() || month < dates::firstDayOfMonth(dates::earliestTypedDate()) || month > dates::latestTypedDate())
        throw UsageError(QStringLiteral("«%1» не є місяцем у вигляді РРРР-ММ (наприклад, 2026-11).").arg(shownInput(text)));
    return month;
}

} // namespace

// Closing covers every month up to the one named; opening again is the
// administrator's, at the command line, and the log keeps who did it.
int monthCommand(const Invocation &inv, QTextStream &out)
{
    if (inv.words.size() != 2 || (inv.words[0] != u"close" && inv.words[0] != u"open"))
        throw UsageError(monthUsage);
    const QDate month = parseMonth(inv.words[1]);
    const auto db = data::Database::open(data::Database::defaultLocation(inv.database), data::Database::OpenMode::Existing, inv.session);
    if (inv.words[0] == u"close") {
        const QString closing = data::ClosedMonths::monthsToClose(*db, month);
        data::ClosedMonths::closeThrough(*db, month);
        out << data::ClosedMonths::closedNotice(*db, closing) << u'\n';
    } else {
        data::ClosedMonths::openFrom(*db, month);
        out << QStringLiteral("Відкрито місяць %1 і всі пізніші: зміни в них знову можливі.\n").arg(dates::periodText(month));
    }
    return 0;
}

} // namespace zevra::cli
