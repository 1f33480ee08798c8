#include "export/ReportTables.h"

#include "data/Database.h"
#include "data/Field.h"
#include "data/QueryObject.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "reports/PieChart.h"
#include "reports/LeaveReport.h"
#include "reports/LeaveScheduleReport.h"
#include "reports/ReasonTotals.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

#include <QDate>
#include <cmath>
#include <optional>

namespace zevra::exports {

namespace {

QString worksTitle(const char16_t *column) { return data::Schema::column(u"works", column).titleText(); }

QStringList employeeHeadings()
{
    return {worksTitle(u"tab_N"), worksTitle(u"f_rab"), worksTitle(u"name_rab"), worksTitle(u"o_rab")};
}

QString caption(const reports::Band *band, const QString &item) { return band->item(item)->caption(); }

// A stored date without a value reads as the zero date: no date.
QVariant dateCell(const data::Field &field)
{
    if (field.isNull())
        return {};
    return field.asDateTime().date();
}

QVariant textCell(const data::Field &field) { return field.isNull() ? QVariant() : QVariant(field.asString()); }

const QString absencesSheet = QStringLiteral("Невиходи");
const QString totalsSheet = QStringLiteral("Підсумки");

} // namespace

ExportBook timesheetBook(TqrWorks1 &report)
{
    const QStringList employeeColumns = QStringList{caption(report.DetailBand1, QStringLiteral("QRLabel2"))} + employeeHeadings().mid(1);
    const QString totalCaption = caption(report.GroupFooterBand1, QStringLiteral("QRLabel6"));
    ExportTable absenceRows{absencesSheet, employeeColumns};
    absenceRows.headers << caption(report.GroupHeaderBand1, QStringLiteral("QRLabel3")) << caption(report.GroupHeaderBand1, QStringLiteral("QRLabel4"))
                        << caption(report.GroupHeaderBand1, QStringLiteral("QRLabel5"));
    ExportTable employeeTotals{totalsSheet, employeeColumns + QStringList{totalCaption}};
    for (ExportTable *sheet : {&absenceRows, &employeeTotals}) {
        sheet->nameColumns = int(employeeColumns.size());
        sheet->dataTable = true;
    }

    data::QueryObject &works = *report.qWorks;
    data::QueryObject &absences = *report.qReasom;
    std::optional<data::Transaction> reading;
    if (works.database())
        reading.emplace(*works.database());
    const data::Field &tabN = *works.fieldByName(QStringLiteral("tab_N"));
    const data::Field &surname = *works.fieldByName(QStringLiteral("f_rab"));
    const data::Field &name = *works.fieldByName(QStringLiteral("name_rab"));
    const data::Field &patronymic = *works.fieldByName(QStringLiteral("o_rab"));
    const data::Field &date = *absences.fieldByName(QStringLiteral("tabel_data"));
    const data::Field &reason = *absences.fieldByName(QStringLiteral("name_nevih"));
    const data::Field &hours = *absences.fieldByName(QStringLiteral("tabel_hour"));
    for (works.first(); !works.eof(); works.next()) {
        const QVariantList employee{tabN.asInteger(), textCell(surname), textCell(name), textCell(patronymic)};
        qint64 total = 0;
        for (absences.first(); !absences.eof() && !absences.isEmpty(); absences.next()) {
            absenceRows.addRow(employee + QVariantList{dateCell(date), textCell(reason), hours.asInteger()});
            total += hours.asInteger();
        }
        employeeTotals.addRow(employee + QVariantList{total});
    }
    if (reading)
        reading->commit();
    return {report.reportTitle(), report.qlDate->caption(), {absenceRows, employeeTotals}};
}

ExportBook chartBook(const TqrAnaliz &report)
{
    const reports::PieChart chart = report.chart();
    ExportTable table;
    table.name = QStringLiteral("Діаграма невиходів");
    table.headers = {data::Schema::column(u"reason", u"name_nevih").titleText(), data::Schema::column(u"tabel", u"tabel_hour").titleText(),
                     QStringLiteral("Частка, %")};
    table.pieChart = true;
    for (const reports::PieSlice &slice : chart.slices)
        // The share as the chart prints it, to two decimals.
        table.addRow({slice.label, slice.value, std::round(slice.share * 100) / 100});
    return {report.reportTitle(), report.qlDate->caption(), {table}};
}

ExportBook totalsBook(reports::TotalsReport &report)
{
    const reports::ReasonTotals &totals = report.totals();
    ExportTable table;
    table.name = reports::TotalsReport::title;
    table.headers = employeeHeadings();
    table.landscape = true;
    table.nameColumns = int(table.headers.size());
    for (const reports::ReasonTotals::Reason &reason : totals.reasons)
        table.headers << reason.name;
    table.headers << reports::TotalsReport::totalHeading << reports::TotalsReport::daysHeading;
    for (const reports::ReasonTotals::Employee &e : totals.employees) {
        QVariantList cells{e.tabN, e.surname, e.name, e.patronymic};
        for (double hours : e.hours)
            cells << hours;
        cells << e.total << e.days;
        table.addRow(cells);
    }
    QVariantList cells{QVariant(), reports::TotalsReport::totalRowCaption, QVariant(), QVariant()};
    for (double hours : totals.reasonTotals)
        cells << hours;
    cells << totals.total << totals.days;
    table.addRow(cells, true);
    return {report.reportTitle(), report.periodText(), {table}};
}

ExportBook leaveBook(reports::LeaveReport &report)
{
    const reports::LeaveRows &rows = report.rows();
    using H = reports::LeaveReport::Headings;
    ExportTable table;
    table.name = reports::LeaveReport::title;
    table.headers = employeeHeadings();
    table.landscape = true;
    table.nameColumns = int(table.headers.size());
    table.dataTable = true;
    table.headers << H::kind << H::year + QStringLiteral(" з") << H::year + QStringLiteral(" по") << H::owed << H::taken << H::left
                  << H::compensation;
    for (const reports::LeaveRow &row : rows.rows)
        table.addRow({row.tabN, row.surname, row.name, row.patronymic, row.kind, row.yearFirst, row.yearLast, row.owed, row.taken, row.left,
                      row.compensation});
    return {report.reportTitle(), report.periodText(), {table}};
}

ExportBook scheduleBook(reports::LeaveScheduleReport &report)
{
    using R = reports::LeaveScheduleReport;
    const reports::SchedulePlan &plan = report.rows();
    ExportTable table;
    table.name = R::title;
    table.headers = employeeHeadings().mid(0, 3);
    table.landscape = true;
    table.nameColumns = int(table.headers.size());
    table.dataTable = true;
    table.headers << R::unitHeading;
    for (int month = 1; month <= 12; ++month)
        table.headers << R::monthHeading(month);
    table.headers << R::periodsHeading << R::plannedHeading << R::takenHeading;
    for (const reports::SchedulePlanRow &row : plan.rows) {
        QVariantList cells{row.tabN, row.surname, row.name, row.unit};
        for (int days : row.monthDays)
            cells << days;
        cells << row.periods << row.planned << row.taken;
        table.addRow(cells);
    }
    return {report.reportTitle(), report.periodText(), {table}};
}

} // namespace zevra::exports
