#include "cli/Commands.h"

#include "app/ReportCatalogue.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/OutputFile.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>

namespace zevra::cli {

namespace {

QDateTime isoDate(const Invocation &inv, const QString &name)
{
    if (!inv.options.contains(name))
        throw UsageError(QStringLiteral("Вкажіть --%1 ДАТА (у вигляді 2026-12-01).").arg(name));
    return QDateTime(inv.dateOption(name), QTime(0, 0));
}

// A warning that does not stop the verb, on standard error beside its output.
void warn(const QString &text)
{
    QTextStream err(stderr);
    err << "zevra: " << text << '\n';
}

// "2026-12": the year and month, strictly so.
QDate isoMonth(const Invocation &inv)
{
    if (!inv.options.contains(QStringLiteral("month")))
        throw UsageError(QStringLiteral("Вкажіть --month РРРР-ММ (наприклад, 2026-12)."));
    const QString text = inv.option(QStringLiteral("month"));
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    const QDate month = match.hasMatch() ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), 1) : QDate();
    if (!month.isValid() || month.year() < 1900 || month.year() > 2099)
        throw UsageError(QStringLiteral("«%1» після --month не є місяцем у вигляді 2026-12 (роки 1900–2099).").arg(shownInput(text)));
    return month;
}

// "2027": a year of four digits, 1900–2099.
int isoYear(const Invocation &inv)
{
    if (!inv.options.contains(QStringLiteral("year")))
        throw UsageError(QStringLiteral("Вкажіть --year РІК (наприклад, 2027)."));
    const QString text = inv.option(QStringLiteral("year"));
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}$"));
    const int year = pattern.match(text).hasMatch() ? text.toInt() : 0;
    if (year < 1900 || year > 2099)
        throw UsageError(QStringLiteral("«%1» після --year не є роком у вигляді 2027 (роки 1900–2099).").arg(shownInput(text)));
    return year;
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

namespace {

// ".pdf|.xlsx|.csv": the extensions a kind writes, as a usage line gives them.
QString extensionChoice(const app::ReportKind &kind)
{
    return kind.extensions().join(u'|');
}

QString periodUsage(app::PeriodKind period)
{
    switch (period) {
    case app::PeriodKind::Month:
        return QStringLiteral("--month РРРР-ММ");
    case app::PeriodKind::OnDate:
        return QStringLiteral("--date ДАТА");
    case app::PeriodKind::Year:
        return QStringLiteral("--year РІК");
    case app::PeriodKind::DateRange:
        break;
    }
    return QStringLiteral("--from ДАТА --to ДАТА");
}

// "zevra report timesheet|chart|totals --from ДАТА --to ДАТА [--employee N] --output ФАЙЛ.pdf|.xlsx|.csv або …":
// the kinds of one period and set of formats on one line.
QString reportUsage()
{
    QStringList lines;
    QList<const app::ReportKind *> done;
    for (const app::ReportKind &kind : app::reportKinds()) {
        if (done.contains(&kind))
            continue;
        QStringList names;
        bool forOne = false;
        for (const app::ReportKind &other : app::reportKinds())
            if (other.period == kind.period && other.formats == kind.formats) {
                names << other.name;
                forOne = forOne || other.forOneEmployee;
                done << &other;
            }
        lines << QStringLiteral("zevra report %1 %2%3 --output ФАЙЛ%4")
                     .arg(names.join(u'|'),
                          periodUsage(kind.period),
                          forOne ? QStringLiteral(" [--employee N]") : QString(),
                          extensionChoice(kind));
    }
    return QStringLiteral("Вкажіть звіт: ") + lines.join(QStringLiteral(" або "));
}

QString monthKindsText()
{
    QStringList names;
    for (const app::ReportKind &kind : app::reportKinds())
        if (kind.period == app::PeriodKind::Month)
            names << QStringLiteral("zevra report ") + kind.name;
    return names.join(QStringLiteral(", "));
}

app::ReportRequest requestOf(const app::ReportKind &kind, const Invocation &inv)
{
    app::ReportRequest request;
    if (inv.options.contains(QStringLiteral("employee")) && !kind.forOneEmployee)
        throw UsageError(QStringLiteral("%1 охоплює всіх працівників: --employee для цього звіту не задають.").arg(kind.title));
    if (kind.period != app::PeriodKind::Year && inv.options.contains(QStringLiteral("year")))
        throw UsageError(QStringLiteral("--year задають лише для звіту за рік (zevra report schedule); для цього звіту задайте %1.")
                             .arg(periodUsage(kind.period)));
    if (kind.period != app::PeriodKind::OnDate && inv.options.contains(QStringLiteral("date")))
        throw UsageError(QStringLiteral("--date задають лише для звіту на дату (zevra report leave); для цього звіту задайте %1.")
                             .arg(periodUsage(kind.period)));
    if (kind.period == app::PeriodKind::Year) {
        for (const QString &name : {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("month"), QStringLiteral("date")})
            if (inv.options.contains(name))
                throw UsageError(QStringLiteral("%1 складається на рік: замість --%2 задайте --year РІК.").arg(kind.title, name));
        request.first = QDate(isoYear(inv), 1, 1);
        request.last = QDate(request.first.year(), 12, 31);
    } else if (kind.period == app::PeriodKind::OnDate) {
        for (const QString &name : {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("month")})
            if (inv.options.contains(name))
                throw UsageError(QStringLiteral("%1 складається на дату: замість --%2 задайте --date ДАТА.").arg(kind.title, name));
        request.last = isoDate(inv, QStringLiteral("date")).date();
        request.first = request.last;
    } else if (kind.period == app::PeriodKind::Month) {
        for (const QString &name : {QStringLiteral("from"), QStringLiteral("to")})
            if (inv.options.contains(name))
                throw UsageError(QStringLiteral("%1 складається за календарний місяць: замість --%2 задайте --month РРРР-ММ.").arg(kind.title, name));
        request.first = isoMonth(inv);
        request.last = request.first.addMonths(1).addDays(-1);
    } else {
        if (inv.options.contains(QStringLiteral("month")))
            throw UsageError(QStringLiteral("--month задають лише для звітів за місяць (%1); для цього звіту задайте --from і --to.").arg(monthKindsText()));
        request.first = isoDate(inv, QStringLiteral("from")).date();
        request.last = isoDate(inv, QStringLiteral("to")).date();
        if (request.first > request.last)
            throw Error(QStringLiteral("Дата після --from (%1) пізніша за дату після --to (%2): період має починатися не пізніше, ніж закінчується.")
                            .arg(inv.option(QStringLiteral("from")), inv.option(QStringLiteral("to"))));
    }
    request.employee = inv.employeeOption();
    if (inv.options.contains(QStringLiteral("unit"))) {
        request.unit = inv.option(QStringLiteral("unit")).trimmed();
        if (request.unit.isEmpty())
            throw Error(QStringLiteral("Вкажіть після --unit код підрозділу з довідника підрозділів."));
    }
    return request;
}

} // namespace

int reportCommand(const Invocation &inv, QTextStream &out)
{
    const app::ReportKind *kind = inv.words.size() == 1 ? app::findReportKind(inv.words[0]) : nullptr;
    if (!kind)
        throw UsageError(reportUsage());
    const app::ReportRequest request = requestOf(*kind, inv);
    const QString output = inv.option(QStringLiteral("output"));
    if (output.isEmpty())
        throw UsageError(QStringLiteral("Вкажіть файл звіту: --output ФАЙЛ%1").arg(extensionChoice(*kind)));
    try {
        app::checkOutputFormat(*kind, output);
    } catch (const Error &error) {
        throw UsageError(error.message());
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw Error(QStringLiteral("Звіт потребує графічної підсистеми Qt, а її не запущено."));

    auto database = data::Database::open(data::Database::defaultLocation(inv.database), data::Database::OpenMode::Existing, inv.session);
    const QString databaseFile = database->dialect().isSqlite() ? database->location() : QString();
    // The output is looked at before the report is drawn, and again as it is written.
    data::checkOutputFile(output, databaseFile);
    app::PreparedReport report = app::prepareReport(*kind, *database, request);
    for (const QString &warning : std::as_const(report.warnings))
        warn(warning);
    out << report.save(output).message(output) << '\n';
    return 0;
}

} // namespace zevra::cli
