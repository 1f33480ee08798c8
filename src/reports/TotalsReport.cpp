#include "reports/TotalsReport.h"

#include "data/Schema.h"
#include "reportengine/ReportFormat.h"
#include "reports/TableLayoutRun.h"

#include <algorithm>

namespace zevra::reports {

const QString TotalsReport::title = QStringLiteral("Підсумки за причинами");
const QString TotalsReport::totalHeading = QStringLiteral("Всього");
const QString TotalsReport::daysHeading = QStringLiteral("Днів");
const QString TotalsReport::totalRowCaption = QStringLiteral("Разом");

namespace {

constexpr double reasonWidth = 24;

// The employee columns, on every page.
QList<TableColumn> employeeColumns()
{
    const data::SchemaTable &works = data::Schema::table(u"works");
    return {{QStringLiteral("tabN"), works.column(u"tab_N").titleText(), 16, true},
            {QStringLiteral("surname"), works.column(u"f_rab").titleText(), 32, false},
            {QStringLiteral("name"), works.column(u"name_rab").titleText(), 26, false},
            {QStringLiteral("patronymic"), works.column(u"o_rab").titleText(), 32, false}};
}

const TableColumn totalColumn{QStringLiteral("total"), TotalsReport::totalHeading, 18, true};
const TableColumn daysColumn{QStringLiteral("days"), TotalsReport::daysHeading, 14, true};

// The reason columns split into the groups each page width holds, the
// employee's total and days after the last reason.
QList<QList<TableColumn>> columnGroups(const ReasonTotals &totals, double pageWidth)
{
    const double fixed = widthOf(employeeColumns());
    const int perPage = std::max(1, int((pageWidth - fixed) / reasonWidth));
    QList<QList<TableColumn>> groups;
    qsizetype next = 0;
    do {
        QList<TableColumn> group = employeeColumns();
        for (int i = 0; i < perPage && next < totals.reasons.size(); ++i, ++next)
            group.push_back({QStringLiteral("reason%1").arg(next), totals.reasons[next].name, reasonWidth, true});
        groups.push_back(group);
    } while (next < totals.reasons.size());
    QList<TableColumn> &last = groups.back();
    if (widthOf(last) + totalColumn.width + daysColumn.width > pageWidth)
        groups.push_back(employeeColumns());
    groups.back() << totalColumn << daysColumn;
    return groups;
}

QString hoursText(double hours) { return hours == 0 ? QString() : formatSum(hours); }

RowTexts employeeTexts(const ReasonTotals &totals, const ReasonTotals::Employee &e)
{
    RowTexts texts{{QStringLiteral("tabN"), QString::number(e.tabN)},
                   {QStringLiteral("surname"), e.surname},
                   {QStringLiteral("name"), e.name},
                   {QStringLiteral("patronymic"), e.patronymic},
                   {totalColumn.name, formatSum(e.total)},
                   {daysColumn.name, QString::number(e.days)}};
    for (qsizetype r = 0; r < totals.reasons.size(); ++r)
        texts.insert(QStringLiteral("reason%1").arg(r), hoursText(e.hours[r]));
    return texts;
}

RowTexts totalTexts(const ReasonTotals &totals)
{
    RowTexts texts{{QStringLiteral("surname"), TotalsReport::totalRowCaption},
                   {totalColumn.name, formatSum(totals.total)},
                   {daysColumn.name, QString::number(totals.days)}};
    for (qsizetype r = 0; r < totals.reasons.size(); ++r)
        texts.insert(QStringLiteral("reason%1").arg(r), formatSum(totals.reasonTotals[r]));
    return texts;
}

// The rows are laid out a page down at a time; only the totals themselves, compact, are held whole.
std::unique_ptr<LayoutRun> totalsRun(std::shared_ptr<const ReasonTotals> totals, const QString &periodLine)
{
    TableContent content;
    content.caption = QStringLiteral("Підсумки невиходів за причинами");
    content.periodLine = periodLine;
    content.groups = columnGroups(*totals, TableLayoutRun::bandArea().width());
    content.rowCount = totals->employees.size() + 1;
    content.rowTexts = [totals](qsizetype index) {
        return index < totals->employees.size() ? employeeTexts(*totals, totals->employees[index]) : totalTexts(*totals);
    };
    content.isTotal = [totals](qsizetype index) { return index == totals->employees.size(); };
    return std::make_unique<TableLayoutRun>(std::move(content));
}

} // namespace

TotalsReport::TotalsReport(data::Database &database, const QDateTime &begin, const QDateTime &end, std::optional<qint64> employee,
                           EmployeeScope scope)
    : m_database(database), m_begin(begin), m_end(end), m_employee(employee), m_scope(std::move(scope))
{
}

const ReasonTotals &TotalsReport::totals()
{
    if (!m_totals)
        m_totals = std::make_shared<const ReasonTotals>(ReasonTotals::read(m_database, m_begin, m_end, m_employee, m_scope));
    return *m_totals;
}

std::unique_ptr<LayoutRun> TotalsReport::startLayout()
{
    // A run already handed out keeps the totals it was started on.
    if (m_dataUsed || !m_totals)
        m_totals = std::make_shared<const ReasonTotals>(ReasonTotals::read(m_database, m_begin, m_end, m_employee, m_scope));
    m_dataUsed = true;
    return totalsRun(m_totals, periodText());
}

ReportLayout TotalsReport::layout() { return startLayout()->takeAll(); }

std::unique_ptr<LayoutRun> TotalsReport::layoutOfTotals()
{
    totals();
    return totalsRun(m_totals, periodText());
}

ReportLayout TotalsReport::layoutOf(const ReasonTotals &totals, const QString &periodLine)
{
    return totalsRun(std::make_shared<const ReasonTotals>(totals), periodLine)->takeAll();
}

QString TotalsReport::periodText() const
{
    return periodLine(m_begin, m_end);
}

} // namespace zevra::reports
