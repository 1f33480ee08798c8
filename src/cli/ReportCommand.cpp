#include "cli/Commands.h"

#include "data/Database.h"
#include "dates/DateFormat.h"
#include "export/ReportFile.h"
#include "export/ReportTables.h"
#include "reports/ReportFormat.h"
#include "reports/OutputFile.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <limits>

namespace zevra::cli {

namespace {

QDateTime isoDate(const Invocation &inv, const QString &name)
{
    if (!inv.options.contains(name))
        throw Error(QStringLiteral("Вкажіть --%1 ДАТА (у вигляді 2026-12-01).").arg(name));
    return QDateTime(dates::parseIsoDate(inv.option(name), QStringLiteral("--") + name), QTime(0, 0));
}

} // namespace

bool needsGuiApplication(const QStringList &arguments)
{
    try {
        return Invocation::parse(arguments).verb == u"report";
    } catch (const Error &) {
        return false; // the verb will say what is wrong
    }
}

void prepareHeadlessGui()
{
    // Fonts and PDF drawing need a GUI application, never a display: whatever
    // display or platform the environment names (none there, a missing
    // plugin), the verbs draw on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

int reportCommand(const Invocation &inv, QTextStream &out)
{
    const QStringList kinds{QStringLiteral("timesheet"), QStringLiteral("chart"), QStringLiteral("totals")};
    if (inv.words.size() != 1 || !kinds.contains(inv.words[0]))
        throw Error(QStringLiteral("Вкажіть звіт: zevra report timesheet|chart|totals --from ДАТА --to ДАТА [--employee N] --output ФАЙЛ.pdf|.xlsx|.csv"));
    const QString kind = inv.words[0];
    if (kind == u"chart" && inv.options.contains(QStringLiteral("employee")))
        throw Error(QStringLiteral("Діаграма аналізу охоплює всіх працівників: --employee для неї не задають."));
    const QDateTime begin = isoDate(inv, QStringLiteral("from"));
    const QDateTime end = isoDate(inv, QStringLiteral("to"));
    if (begin > end)
        throw Error(QStringLiteral("Дата після --from (%1) пізніша за дату після --to (%2): період має починатися не пізніше, ніж закінчується.")
                        .arg(inv.option(QStringLiteral("from")), inv.option(QStringLiteral("to"))));
    const QString output = inv.option(QStringLiteral("output"));
    if (output.isEmpty())
        throw Error(QStringLiteral("Вкажіть файл звіту: --output ФАЙЛ.pdf|.xlsx|.csv"));
    exports::reportFileFormat(output);
    std::optional<qint64> employee;
    if (inv.options.contains(QStringLiteral("employee"))) {
        bool ok = false;
        const qint64 number = inv.option(QStringLiteral("employee")).trimmed().toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("«%1» після --employee не є табельним номером.").arg(shownInput(inv.option(QStringLiteral("employee")))));
        employee = number;
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw Error(QStringLiteral("Звіт потребує графічної підсистеми Qt, а її не запущено."));

    auto database = data::Database::open(data::Database::defaultLocation(inv.database));
    const QString databaseFile = database->dialect().isSqlite() ? database->location() : QString();
    // The output is looked at before the report is drawn, and again as it is written.
    reports::checkOutputFile(output, databaseFile);
    exports::SavedReport saved;
    if (kind != u"chart") {
        // A number PostgreSQL's integer column cannot hold is no employee there, as on SQLite.
        if (employee && databaseFile.isEmpty()
            && (*employee < std::numeric_limits<qint32>::min() || *employee > std::numeric_limits<qint32>::max()))
            throw Error(QStringLiteral("Працівника з табельним номером %1 немає в базі даних.").arg(*employee));
        if (employee) {
            QSqlQuery found = database->exec(QStringLiteral("SELECT count(*) FROM works WHERE tab_N = ?"), {*employee});
            if (!found.next() || found.value(0).toLongLong() == 0)
                throw Error(QStringLiteral("Працівника з табельним номером %1 немає в базі даних.").arg(*employee));
        }
    }
    if (kind == u"timesheet") {
        TqrWorks1 report(*database, nullptr);
        report.qlDate->setCaption(reports::periodLine(begin, end));
        report.openFor(begin, end, employee);
        saved = exports::writeReportFile(report, [&] { return exports::timesheetTable(report); }, output);
    } else if (kind == u"chart") {
        TqrAnaliz report(*database, nullptr);
        report.qlDate->setCaption(reports::periodLine(begin, end));
        report.openFor(begin, end);
        saved = exports::writeReportFile(report, [&] { return exports::chartTable(report.chart()); }, output);
    } else {
        reports::TotalsReport report(*database, begin, end, employee);
        saved = exports::writeReportFile(report, [&] { return exports::totalsTable(report.totals()); }, output);
    }
    out << saved.message(output) << '\n';
    return 0;
}

} // namespace zevra::cli
