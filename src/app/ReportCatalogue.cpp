#include "app/ReportCatalogue.h"

#include "app/EmployeeRecord.h"
#include "app/LeaveReportRows.h"
#include "app/LeaveScheduleRows.h"
#include "app/Units.h"
#include "data/Access.h"

#include "base/Errors.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "export/P5Sheet.h"
#include "export/ReportTables.h"
#include "reportengine/PrintableReport.h"
#include "reportengine/ReportFormat.h"
#include "reports/LeaveReport.h"
#include "reports/LeaveScheduleReport.h"
#include "reports/P5Report.h"
#include "reports/P5Texts.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

#include <QSqlQuery>
#include <limits>

namespace zevra::app {

using exports::ReportFileFormat;

PreparedReport::PreparedReport() = default;
PreparedReport::PreparedReport(PreparedReport &&) noexcept = default;
PreparedReport &PreparedReport::operator=(PreparedReport &&) noexcept = default;
PreparedReport::~PreparedReport() = default;

exports::SavedReport PreparedReport::save(const QString &fileName)
{
    checkOutputFormat(*kind, fileName);
    if (exports::reportFileFormat(fileName) == ReportFileFormat::Xlsx && kind->workbook)
        return kind->workbook(*printable, fileName);
    return exports::writeReportFile(*printable, [this] { return book(); }, fileName, locale);
}

exports::ExportBook PreparedReport::book()
{
    if (!kind->book)
        throw Error(QStringLiteral("«%1» не зберігається як таблиця.").arg(kind->title));
    return kind->book(*printable);
}

QStringList ReportKind::extensions() const
{
    QStringList names;
    for (ReportFileFormat format : formats)
        names << u'.' + exports::extensionOf(format);
    return names;
}

QString ReportKind::extensionsText() const
{
    QStringList names = extensions();
    if (names.size() < 2)
        return names.join(QString());
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" або ") + last;
}

namespace {

QDateTime midnight(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

template<typename Report>
Report &as(reports::PrintableReport &report)
{
    return static_cast<Report &>(report);
}

PreparedReport prepared(std::unique_ptr<reports::PrintableReport> printable)
{
    PreparedReport report;
    report.printable = std::move(printable);
    return report;
}

// A unit's report covers whoever was in it, or in a unit under it, on any day
// of the period; a timekeeper's and a viewer's only a unit of theirs.
reports::EmployeeScope scopeOf(data::Database &database, const ReportRequest &request)
{
    data::Access::requireUnit(database, data::Action::ReadUnit, request.unit);
    if (request.unit.isEmpty())
        return {};
    const SqlCondition covered = coveredCondition(QStringLiteral("%1"), request.unit, request.first, request.last);
    reports::EmployeeScope scope{covered.sql, covered.values};
    return scope;
}

// Form П-5 of a unit: its name and head, and each employee's days in it.
reports::EmployeeScope unitFormScope(data::Database &database, const ReportRequest &request)
{
    reports::EmployeeScope scope = scopeOf(database, request);
    if (request.unit.isEmpty())
        return scope;
    const UnitDetails unit = existingUnit(database, request.unit);
    scope.unitName = unit.name;
    scope.unitHead = unit.head;
    const QHash<qint64, DaySpan> days = daysInUnit(database, request.unit, request.first, request.last);
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        scope.daysIn.insert(it.key(), {it->first, it->last});
    return scope;
}

// Whether a form's condition covers anyone employed in the period.
bool coversAnyone(data::Database &database, const SqlCondition &condition, const ReportRequest &request)
{
    QSqlQuery q = database.exec(QStringLiteral("SELECT count(*) FROM works WHERE ") + condition.sql.arg(QStringLiteral("tab_N"))
                                    + QStringLiteral(" AND (data_begin IS NULL OR data_begin < ?) AND (data_end IS NULL OR data_end >= ?)"),
                                condition.values + QVariantList{request.last.addDays(1).toString(Qt::ISODate), request.first.toString(Qt::ISODate)});
    return q.next() && q.value(0).toLongLong() > 0;
}

// Form П-5 of the whole enterprise, or of a unit with units under it: a form
// per unit, by code (the unit named first), each of those whose record
// names that very unit, with its name and head; on the enterprise's, last,
// those whom no unit covers. A unit without anyone in the month has no form.
// Without units (or of one employee) it is the one form it always was.
QList<reports::EmployeeScope> unitForms(data::Database &database, const ReportRequest &request)
{
    if (request.employee)
        return {unitFormScope(database, request)};
    QStringList units;
    if (request.unit.isEmpty()) {
        for (QSqlQuery q = database.exec(QStringLiteral("SELECT unit_code FROM units ORDER BY unit_code")); q.next();)
            units << q.value(0).toString();
    } else {
        units = unitAndBelow(database, request.unit);
    }
    if (units.size() <= (request.unit.isEmpty() ? 0 : 1))
        return {unitFormScope(database, request)};
    QList<reports::EmployeeScope> forms;
    for (const QString &code : std::as_const(units)) {
        const SqlCondition covered = coveredCondition(QStringLiteral("%1"), code, request.first, request.last, UnitsBelow::LeftOut);
        if (!coversAnyone(database, covered, request))
            continue;
        reports::EmployeeScope scope{covered.sql, covered.values};
        const UnitDetails unit = unitDetails(database, code);
        scope.unitName = unit.name;
        scope.unitHead = unit.head;
        const QHash<qint64, DaySpan> days = daysInUnit(database, code, request.first, request.last, UnitsBelow::LeftOut);
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            scope.daysIn.insert(it.key(), {it->first, it->last});
        forms << scope;
    }
    if (request.unit.isEmpty()) {
        const SqlCondition none = inNoUnitCondition(QStringLiteral("%1"), request.first, request.last);
        if (coversAnyone(database, none, request))
            forms << reports::EmployeeScope{none.sql, none.values};
    }
    if (forms.isEmpty())
        forms << unitFormScope(database, request);
    return forms;
}

const QList<ReportFileFormat> allFormats{ReportFileFormat::Pdf, ReportFileFormat::Xlsx, ReportFileFormat::Csv};

ReportKind timesheetKind()
{
    ReportKind kind;
    kind.name = QStringLiteral("timesheet");
    kind.title = QStringLiteral("Табель невиходів");
    kind.formats = allFormats;
    kind.helpKeyword = QStringLiteral("Звіт «Табель невиходів»");
    kind.prepare = [](data::Database &database, const ReportRequest &request) {
        auto report = std::make_unique<TqrWorks1>(database, nullptr);
        report->qlDate->setCaption(reports::periodLine(midnight(request.first), midnight(request.last)));
        report->openFor(midnight(request.first), midnight(request.last), request.employee, scopeOf(database, request));
        return prepared(std::move(report));
    };
    kind.book = [](reports::PrintableReport &report) { return exports::timesheetBook(as<TqrWorks1>(report)); };
    return kind;
}

ReportKind chartKind()
{
    ReportKind kind;
    kind.name = QStringLiteral("chart");
    kind.title = QStringLiteral("Діаграма аналізу");
    kind.forOneEmployee = false;
    kind.formats = allFormats;
    kind.helpKeyword = QStringLiteral("Діаграма аналізу");
    kind.prepare = [](data::Database &database, const ReportRequest &request) {
        auto report = std::make_unique<TqrAnaliz>(database, nullptr);
        report->qlDate->setCaption(reports::periodLine(midnight(request.first), midnight(request.last)));
        report->openFor(midnight(request.first), midnight(request.last), scopeOf(database, request));
        return prepared(std::move(report));
    };
    kind.book = [](reports::PrintableReport &report) { return exports::chartBook(as<TqrAnaliz>(report)); };
    return kind;
}

ReportKind totalsKind()
{
    ReportKind kind;
    kind.name = QStringLiteral("totals");
    kind.title = reports::TotalsReport::title;
    kind.formats = allFormats;
    kind.helpKeyword = QStringLiteral("Підсумки за причинами");
    kind.prepare = [](data::Database &database, const ReportRequest &request) {
        return prepared(std::make_unique<reports::TotalsReport>(database, midnight(request.first), midnight(request.last), request.employee,
                                                                scopeOf(database, request)));
    };
    kind.book = [](reports::PrintableReport &report) { return exports::totalsBook(as<reports::TotalsReport>(report)); };
    return kind;
}

ReportKind p5Kind()
{
    ReportKind kind;
    kind.name = QStringLiteral("p5");
    kind.title = QStringLiteral("Табель П-5");
    kind.period = PeriodKind::Month;
    kind.formats = {ReportFileFormat::Pdf, ReportFileFormat::Xlsx};
    kind.helpKeyword = QStringLiteral("Табель П-5");
    kind.prepare = [](data::Database &database, const ReportRequest &request) {
        auto report = std::make_unique<reports::P5Report>(database, request.first.year(), request.first.month(), request.employee,
                                                          unitForms(database, request));
        const QStringList unmapped = report->unmappedReasons();
        PreparedReport made = prepared(std::move(report));
        if (!unmapped.isEmpty())
            made.warnings << reports::p5::unmappedWarning.arg(unmapped.join(QStringLiteral(", ")));
        return made;
    };
    kind.workbook = [](reports::PrintableReport &report, const QString &fileName) {
        return exports::writeP5File(as<reports::P5Report>(report), fileName);
    };
    return kind;
}

ReportKind leaveKind()
{
    ReportKind kind;
    kind.name = QStringLiteral("leave");
    kind.title = reports::LeaveReport::title;
    kind.period = PeriodKind::OnDate;
    kind.formats = allFormats;
    kind.helpKeyword = QStringLiteral("Залишки відпусток");
    kind.prepare = [](data::Database &database, const ReportRequest &request) {
        const QString unitName = request.unit.isEmpty() ? QString() : unitDetails(database, request.unit).name;
        return prepared(std::make_unique<reports::LeaveReport>(
            request.last, unitName, [&database, request] { return leaveReportRows(database, request.last, request.employee, request.unit); }));
    };
    kind.book = [](reports::PrintableReport &report) { return exports::leaveBook(as<reports::LeaveReport>(report)); };
    return kind;
}

ReportKind scheduleKind()
{
    ReportKind kind;
    kind.name = QStringLiteral("schedule");
    kind.title = reports::LeaveScheduleReport::title;
    kind.period = PeriodKind::Year;
    kind.forOneEmployee = false;
    kind.formats = allFormats;
    kind.helpKeyword = QStringLiteral("Графік відпусток");
    kind.prepare = [](data::Database &database, const ReportRequest &request) {
        return prepared(std::make_unique<reports::LeaveScheduleReport>(
            [&database, request] { return leaveScheduleRows(database, request.first.year(), request.unit); }));
    };
    kind.book = [](reports::PrintableReport &report) { return exports::scheduleBook(as<reports::LeaveScheduleReport>(report)); };
    return kind;
}

// A number PostgreSQL's integer column cannot hold is no employee there, as on SQLite.
void checkEmployeeExists(data::Database &database, qint64 employee)
{
    const bool fits = employee >= std::numeric_limits<qint32>::min() && employee <= std::numeric_limits<qint32>::max();
    bool found = false;
    if (fits || database.dialect().isSqlite()) {
        QSqlQuery count = database.exec(QStringLiteral("SELECT count(*) FROM works WHERE tab_N = ?"), {employee});
        found = count.next() && count.value(0).toLongLong() > 0;
    }
    if (!found)
        throw Error(QStringLiteral("Працівника з табельним номером %1 немає в базі даних.").arg(employee));
}

} // namespace

const QList<ReportKind> &reportKinds()
{
    static const QList<ReportKind> kinds{timesheetKind(), chartKind(), totalsKind(), p5Kind(), leaveKind(), scheduleKind()};
    return kinds;
}

const ReportKind *findReportKind(QStringView name)
{
    for (const ReportKind &kind : reportKinds())
        if (kind.name == name)
            return &kind;
    return nullptr;
}

const ReportKind &reportKind(QStringView name)
{
    if (const ReportKind *kind = findReportKind(name))
        return *kind;
    throw Error(QStringLiteral("Невідомий вид звіту «%1».").arg(shownInput(name.toString())));
}

void checkOutputFormat(const ReportKind &kind, const QString &fileName)
{
    const ReportFileFormat format = exports::reportFileFormat(fileName);
    if (!kind.writes(format))
        throw Error(QStringLiteral("%1 записується у файл %2, а не %3.")
                        .arg(kind.title, kind.extensionsText(), QStringLiteral(".") + fileName.section(u'.', -1).toLower()));
}

PreparedReport prepareReport(const ReportKind &kind, data::Database &database, const ReportRequest &request)
{
    if (request.employee && !kind.forOneEmployee)
        throw Error(QStringLiteral("«%1» охоплює всіх працівників: окремого працівника для цього звіту не задають.").arg(kind.title));
    if (!request.first.isValid() || !request.last.isValid() || request.first > request.last)
        throw Error(QStringLiteral("Період звіту має починатися не пізніше, ніж закінчується."));
    if (request.employee)
        checkEmployeeExists(database, *request.employee);
    if (!request.unit.isEmpty())
        existingUnit(database, request.unit);
    PreparedReport report = kind.prepare(database, request);
    report.kind = &kind;
    report.locale = database.locale();
    return report;
}

} // namespace zevra::app
