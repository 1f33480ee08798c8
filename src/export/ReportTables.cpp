#include "export/ReportTables.h"

#include "data/Database.h"
#include "data/Field.h"
#include "data/QueryObject.h"
#include "data/Schema.h"
#include "data/ReportReading.h"
#include "reportengine/LayoutRun.h"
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

// A table of a row per band breaks as the report's pages of it do: each
// band of a row (Detail) or of the total (GroupFooter) is a row; a page's
// text items past the name columns are its columns. The pages go across
// first: a cut of rows is printed once per group of columns.
void pageLike(ExportTable &table, reports::LayoutRun &layout)
{
    // Each page's rows, and the columns of its first row.
    QList<int> rows;
    QList<int> columns;
    while (const std::optional<reports::LayoutPage> page = layout.nextPage()) {
        int pageRows = 0;
        int pageColumns = 0;
        for (const reports::PlacedBand &band : page->bands) {
            if (band.kind != reports::BandKind::Detail && band.kind != reports::BandKind::GroupFooter)
                continue;
            if (pageRows++ == 0)
                for (const reports::PlacedItem &item : band.items)
                    pageColumns += item.kind == reports::PlacedItem::Kind::Text ? 1 : 0;
        }
        if (pageRows > 0) {
            rows << pageRows;
            columns << pageColumns - table.nameColumns;
        }
    }
    const int all = int(table.headers.size()) - table.nameColumns;
    qsizetype across = 0; // the pages of a cut
    for (int shown = 0; across < columns.size() && shown < all && columns[across] > 0; ++across) {
        if (across > 0)
            table.pageColumns << table.nameColumns + shown;
        shown += columns[across];
    }
    int row = 0;
    for (qsizetype page = 0; across > 0 && page < rows.size(); page += across) {
        if (page > 0)
            table.pageRows << row;
        row += rows[page];
    }
}

const QString absencesSheet = QStringLiteral("Невиходи");
// The employees whose absences one transaction reads, where a reader keeps writers waiting.
constexpr int employeesReadTogether = 500;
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
    ExportBook book{report.reportTitle(), report.qlDate->caption(), {absenceRows, employeeTotals}};
    book.fill = [&report](const RowSink &sink) {
        data::QueryObject &works = *report.qWorks;
        data::QueryObject &absences = *report.qReasom;
        std::optional<data::ReportReading> reading;
        if (works.database())
            reading.emplace(*works.database());
        const data::Field &tabN = *works.fieldByName(QStringLiteral("tab_N"));
        const data::Field &surname = *works.fieldByName(QStringLiteral("f_rab"));
        const data::Field &name = *works.fieldByName(QStringLiteral("name_rab"));
        const data::Field &patronymic = *works.fieldByName(QStringLiteral("o_rab"));
        const data::Field &date = *absences.fieldByName(QStringLiteral("tabel_data"));
        const data::Field &reason = *absences.fieldByName(QStringLiteral("name_nevih"));
        const data::Field &hours = *absences.fieldByName(QStringLiteral("tabel_hour"));
        int readTogether = 0;
        for (works.first(); !works.eof(); works.next()) {
            const QVariantList employee{tabN.asInteger(), textCell(surname), textCell(name), textCell(patronymic)};
            qint64 total = 0;
            for (absences.first(); !absences.eof() && !absences.isEmpty(); absences.next()) {
                sink(0, {employee + QVariantList{dateCell(date), textCell(reason), hours.asInteger()}});
                total += hours.asInteger();
            }
            sink(1, {employee + QVariantList{total}});
            // In the rollback journal the lock is let go after each block of employees.
            if (reading && ++readTogether == employeesReadTogether) {
                reading->endPiece();
                reading->beginPiece();
                readTogether = 0;
            }
        }
        if (reading)
            reading->finish();
    };
    // The absences break where the report's pages do: before the first absence
    // a page prints. The report is laid out apart from the rows' walk: an
    // absence posted in between moves a break by a row, never a row itself.
    book.paging = [&report](QList<ExportTable> &sheets) {
        const QString absence = report.QRSubDetail1->name();
        const QString dateItem = QStringLiteral("QRDBText5");
        const std::unique_ptr<reports::LayoutRun> run = report.startLayout();
        int rows = 0;
        while (const std::optional<reports::LayoutPage> page = run->nextPage()) {
            bool first = true;
            for (const reports::PlacedBand &band : page->bands) {
                if (band.name != absence || band.text(dateItem).isEmpty())
                    continue;
                if (first && rows > 0)
                    sheets[0].pageRows << rows;
                first = false;
                ++rows;
            }
        }
    };
    return book;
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
    ExportTable table;
    table.name = reports::TotalsReport::title;
    table.headers = employeeHeadings();
    table.landscape = true;
    table.nameColumns = int(table.headers.size());
    ExportBook book{report.reportTitle(), report.periodText(), {}};
    book.paging = [&report](QList<ExportTable> &sheets) { pageLike(sheets[0], *report.layoutOfTotals()); };
    for (const reports::ReasonTotals::Reason &reason : report.totals().reasons)
        table.headers << reason.name;
    table.headers << reports::TotalsReport::totalHeading << reports::TotalsReport::daysHeading;
    book.sheets << table;
    book.fill = [&report](const RowSink &sink) {
        const reports::ReasonTotals &totals = report.totals();
        for (const reports::ReasonTotals::Employee &e : totals.employees) {
            QVariantList cells{e.tabN, e.surname, e.name, e.patronymic};
            for (double hours : e.hours)
                cells << hours;
            cells << e.total << e.days;
            sink(0, {cells});
        }
        QVariantList cells{QVariant(), reports::TotalsReport::totalRowCaption, QVariant(), QVariant()};
        for (double hours : totals.reasonTotals)
            cells << hours;
        cells << totals.total << totals.days;
        sink(0, {cells, true});
    };
    return book;
}

ExportBook leaveBook(reports::LeaveReport &report)
{
    using H = reports::LeaveReport::Headings;
    ExportTable table;
    table.name = reports::LeaveReport::title;
    table.headers = employeeHeadings();
    table.landscape = true;
    table.nameColumns = int(table.headers.size());
    table.dataTable = true;
    table.headers << H::kind << H::year + QStringLiteral(" з") << H::year + QStringLiteral(" по") << H::owed << H::taken << H::left
                  << H::compensation;
    ExportBook book{report.reportTitle(), report.periodText(), {table}};
    // Written as the balances are reckoned, a row at a time.
    book.fill = [&report](const RowSink &sink) {
        const reports::LeaveRowSource source = report.openRows();
        while (const std::optional<reports::LeaveRow> row = source())
            sink(0, {{row->tabN, row->surname, row->name, row->patronymic, row->kind, row->yearFirst, row->yearLast, row->owed, row->taken,
                      row->left, row->compensation}});
    };
    return book;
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
