#include "cli/Commands.h"

#include "data/Database.h"
#include "dates/DateFormat.h"
#include "export/ReportFile.h"
#include "export/P5Sheet.h"
#include "export/ReportTables.h"
#include "reports/P5Report.h"
#include "reports/P5Texts.h"
#include "reports/ReportFormat.h"
#include "data/OutputFile.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <limits>

namespace zevra::cli {

namespace {

QDateTime isoDate(const Invocation &inv, const QString &name)
{
    if (!inv.options.contains(name))
        throw Error(QStringLiteral("Вкажіть --%1 ДАТА (у вигляді 2026-12-01).").arg(name));
    return QDateTime(inv.dateOption(name), QTime(0, 0));
}

// A warning that does not stop the verb, on standard error beside its output.
void warn(const QString &text)
{
    QTextStream err(stderr);
    err << text << '\n';
}

// "2026-12": the year and month, strictly so.
QDate isoMonth(const Invocation &inv)
{
    if (!inv.options.contains(QStringLiteral("month")))
        throw Error(QStringLiteral("Вкажіть --month РРРР-ММ (наприклад, 2026-12)."));
    const QString text = inv.option(QStringLiteral("month"));
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QDate month = match.hasMatch() ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), 1) : QDate();
    if (!month.isValid() || month.year() < 1900 || month.year() > 2099)
        throw Error(QStringLiteral("«%1» після --month не є місяцем у вигляді 2026-12 (роки 1900–2099).").arg(shownInput(text)));
    return month;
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
    const QStringList kinds{QStringLiteral("timesheet"), QStringLiteral("chart"), QStringLiteral("totals"), QStringLiteral("p5")};
    if (inv.words.size() != 1 || !kinds.contains(inv.words[0]))
        throw Error(QStringLiteral("Вкажіть звіт: zevra report timesheet|chart|totals --from ДАТА --to ДАТА [--employee N] --output ФАЙЛ.pdf|.xlsx|.csv "
                                   "або zevra report p5 --month РРРР-ММ [--employee N] --output ФАЙЛ.pdf|.xlsx"));
    const QString kind = inv.words[0];
    const bool p5 = kind == u"p5";
    if (kind == u"chart" && inv.options.contains(QStringLiteral("employee")))
        throw Error(QStringLiteral("Діаграма аналізу охоплює всіх працівників: --employee для неї не задають."));
    QDateTime begin, end;
    QDate month;
    if (p5) {
        for (const QString &name : {QStringLiteral("from"), QStringLiteral("to")})
            if (inv.options.contains(name))
                throw Error(QStringLiteral("Табель П-5 складається за календарний місяць: замість --%1 задайте --month РРРР-ММ.").arg(name));
        month = isoMonth(inv);
    } else {
        if (inv.options.contains(QStringLiteral("month")))
            throw Error(QStringLiteral("--month задають лише для табеля П-5 (zevra report p5); для цього звіту задайте --from і --to."));
        begin = isoDate(inv, QStringLiteral("from"));
        end = isoDate(inv, QStringLiteral("to"));
        if (begin > end)
            throw Error(QStringLiteral("Дата після --from (%1) пізніша за дату після --to (%2): період має починатися не пізніше, ніж закінчується.")
                            .arg(inv.option(QStringLiteral("from")), inv.option(QStringLiteral("to"))));
    }
    const QString output = inv.option(QStringLiteral("output"));
    if (output.isEmpty())
        throw Error(p5 ? QStringLiteral("Вкажіть файл табеля: --output ФАЙЛ.pdf|.xlsx") : QStringLiteral("Вкажіть файл звіту: --output ФАЙЛ.pdf|.xlsx|.csv"));
    if (p5 && exports::reportFileFormat(output) == exports::ReportFileFormat::Csv)
        throw Error(QStringLiteral("Табель П-5 записується у файл .pdf або .xlsx, а не .csv."));
    exports::reportFileFormat(output);
    const std::optional<qint64> employee = inv.employeeOption();
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw Error(QStringLiteral("Звіт потребує графічної підсистеми Qt, а її не запущено."));

    auto database = data::Database::open(data::Database::defaultLocation(inv.database));
    const QString databaseFile = database->dialect().isSqlite() ? database->location() : QString();
    // The output is looked at before the report is drawn, and again as it is written.
    data::checkOutputFile(output, databaseFile);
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
    } else if (p5) {
        reports::P5Report report(*database, month.year(), month.month(), employee);
        const QStringList unmapped = report.unmappedReasons();
        if (!unmapped.isEmpty())
            warn(reports::p5::unmappedWarning.arg(unmapped.join(QStringLiteral(", "))));
        saved = exports::writeP5File(report, output);
    } else {
        reports::TotalsReport report(*database, begin, end, employee);
        saved = exports::writeReportFile(report, [&] { return exports::totalsTable(report.totals()); }, output);
    }
    out << saved.message(output) << '\n';
    return 0;
}

} // namespace zevra::cli
