// zevra-test: both-engines
// Every report saved as a table and read back by a spreadsheet reader
// (openpyxl for .xlsx, Python's csv module for .csv) holds what the same
// report shows: the timesheet's absences apart from its totals, the chart's
// slices and its pie, the totals by reason; a reason name holding ';', quotes
// and a line break comes back intact, an employee without absences keeps a
// total, dates are date cells and numbers number cells; each workbook prints
// as its report. The totals by reason agree with the timesheet's "Всього" on
// the demo database.
#include "SheetReader.h"
#include "TestDatabase.h"

#include "app/DemoData.h"
#include "data/Transaction.h"
#include "dates/DateFormat.h"
#include "export/ReportFile.h"
#include "export/ReportTables.h"
#include "reports/ReasonTotals.h"
#include "reportengine/ReportFormat.h"
#include "reports/TotalsReport.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

#include <QProcess>
#include <QtTest>

using namespace zevra;
using zevra::reports::ReasonTotals;
using zevra::reports::ReportLayout;
using zevra::test::Sheet;
using zevra::test::SheetCell;
using zevra::test::TestDatabase;

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

const QDateTime periodBegin = day(2026, 12, 1);
const QDateTime periodEnd = day(2026, 12, 31);
const QString awkwardReason = QStringLiteral("Хвороба; \"гостра\"\nдовга");

QLocale ukrainian() { return QLocale(QLocale::Ukrainian, QLocale::Ukraine); }

// One employee's part of the timesheet: "date|reason|hours" per absence and the total.
struct EmployeeBlock
{
    QString number;
    QString surname;
    QStringList rows;
    QString total;

    friend bool operator==(const EmployeeBlock &, const EmployeeBlock &) = default;
};

QList<EmployeeBlock> reportBlocks(const ReportLayout &layout)
{
    QList<EmployeeBlock> result;
    for (const auto &ref : layout.bands()) {
        const auto &b = *ref.band;
        if (b.name == u"DetailBand1")
            result.push_back({b.text(QStringLiteral("QRDBText1")), b.text(QStringLiteral("QRDBText2")), {}, {}});
        else if (b.name == u"QRSubDetail1" && !b.text(QStringLiteral("QRDBText5")).isEmpty())
            result.back().rows << b.text(QStringLiteral("QRDBText5")) + u'|' + b.text(QStringLiteral("QRDBText6")) + u'|'
                                      + b.text(QStringLiteral("QRDBText7"));
        else if (b.name == u"GroupFooterBand1")
            result.back().total = b.text(QStringLiteral("QRExpr1"));
    }
    return result;
}

SheetCell cellAt(const QList<SheetCell> &row, int column) { return column < row.size() ? row[column] : SheetCell{}; }

// A number as the file holds it: a number cell, or CSV text in the Ukrainian locale.
double number(const SheetCell &cell)
{
    if (cell.type == SheetCell::Type::Number)
        return cell.value.toDouble();
    bool ok = false;
    const double value = ukrainian().toDouble(cell.text(), &ok);
    if (!ok)
        qWarning("not a number: %s", qPrintable(cell.text()));
    return value;
}

QString numberText(const SheetCell &cell) { return reports::formatSum(number(cell)); }

// A date as the file holds it: a date cell, or CSV's ISO text.
QDate date(const SheetCell &cell)
{
    return cell.type == SheetCell::Type::Date ? cell.value.toDate() : QDate::fromString(cell.text(), Qt::ISODate);
}

// The demo data as `zevra init --demo` writes it, its last day in December
// 2026, and the year the reports on it cover.
const QDateTime demoYearBegin = day(2026, 1, 1);
const QDateTime demoYearEnd = day(2026, 12, 31);
void fillWithTheDemo(TestDatabase &demo)
{
    data::Transaction writing(demo.db());
    app::writeDemoData(demo.db(), app::DemoSize{}, QDate(2026, 12, 20));
    writing.commit();
}

QStringList texts(const QList<SheetCell> &row)
{
    QStringList result;
    for (const SheetCell &cell : row)
        result << cell.text();
    return result;
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    QString file(const QString &format) const { return t->dir() + QStringLiteral("/звіт.") + format; }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(ukrainian()); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, awkwardReason);
        t->addReason(3, QStringLiteral("Лікарняний"));
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"));
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Петро"), QStringLiteral("Іванович"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 2, 4);
        t->addAbsence(1, QDate(2026, 12, 2), 3, 3);
        t->addAbsence(1, QDate(2026, 12, 31), 1, 8);
        t->addAbsence(3, QDate(2026, 12, 15), 2, 7);
        // Outside the period: in no report.
        t->addAbsence(3, QDate(2026, 11, 30), 3, 5);
        t->addAbsence(1, QDate(2027, 1, 1), 1, 8);
    }
    void cleanup() { t.reset(); }

    void timesheetAsTheReportShowsIt_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("xlsx") << QStringLiteral("xlsx");
        QTest::newRow("csv") << QStringLiteral("csv");
    }
    void timesheetAsTheReportShowsIt()
    {
        QFETCH(QString, format);
        TqrWorks1 report(t->db(), nullptr);
        report.qlDate->setCaption(reports::periodLine(periodBegin, periodEnd));
        report.openFor(periodBegin, periodEnd);
        const QList<EmployeeBlock> shown = reportBlocks(report.layout());
        QCOMPARE(shown.size(), 3);

        const exports::SavedReport saved = exports::writeReportFile(report, [&] { return exports::timesheetBook(report); }, file(format));
        const bool workbook = format == u"xlsx";
        // The absences alone, one row each: the report's totals are not among them.
        const Sheet sheet = Sheet::read(file(format), workbook ? QStringLiteral("Невиходи") : QString());
        const QStringList employeeHeadings{QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"), QStringLiteral("По батькові")};
        QCOMPARE(texts(sheet.rows.value(0)),
                 employeeHeadings + QStringList({QStringLiteral("Дата невиходу"), QStringLiteral("Причина невиходу"), QStringLiteral("Часи")}));
        QCOMPARE(saved.count, sheet.rows.size() - 1);
        QList<EmployeeBlock> read;
        for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
            const QList<SheetCell> &row = sheet.rows[r];
            const QString number = numberText(cellAt(row, 0));
            if (read.isEmpty() || read.back().number != number)
                read.push_back({number, cellAt(row, 1).text(), {}, {}});
            if (workbook) {
                QCOMPARE(cellAt(row, 0).type, SheetCell::Type::Number);
                QCOMPARE(cellAt(row, 4).type, SheetCell::Type::Date);
                QCOMPARE(cellAt(row, 6).type, SheetCell::Type::Number);
                QVERIFY(!cellAt(row, 6).bold);
            }
            read.back().rows << dates::shortDate(date(cellAt(row, 4))) + u'|' + cellAt(row, 5).text() + u'|' + numberText(cellAt(row, 6));
        }
        QList<EmployeeBlock> withAbsences = shown;
        withAbsences.removeIf([](const EmployeeBlock &b) { return b.rows.isEmpty(); });
        for (EmployeeBlock &b : withAbsences)
            b.total.clear();
        QCOMPARE(read, withAbsences);
        // The awkward name intact.
        QVERIFY(read[0].rows.contains(QStringLiteral("02.12.2026|") + awkwardReason + QStringLiteral("|4")));
        QCOMPARE(cellAt(sheet.rows[1], 3).text(), QStringLiteral("Григорович"));
        if (!workbook) {
            QVERIFY(sheet.byteOrderMark);
            QCOMPARE(sheet.delimiter, QStringLiteral(";"));
            return;
        }
        QCOMPARE(sheet.sheets, (QStringList{QStringLiteral("Невиходи"), QStringLiteral("Підсумки")}));
        QCOMPARE(sheet.setup.tables, QStringList{QStringLiteral("A1:G%1").arg(sheet.rows.size())});

        // A row per employee with the report's total, one without absences too.
        const Sheet totals = Sheet::read(file(format), QStringLiteral("Підсумки"));
        QCOMPARE(texts(totals.rows.value(0)), employeeHeadings + QStringList{QStringLiteral("Всього")});
        QCOMPARE(totals.rows.size(), 1 + shown.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const QList<SheetCell> &row = totals.rows[i + 1];
            QCOMPARE(numberText(cellAt(row, 0)), shown[i].number);
            QCOMPARE(cellAt(row, 1).text(), shown[i].surname);
            QCOMPARE(cellAt(row, 4).type, SheetCell::Type::Number);
            QCOMPARE(numberText(cellAt(row, 4)), shown[i].total);
        }
        QCOMPARE(numberText(cellAt(totals.rows[2], 4)), QStringLiteral("0"));
        QCOMPARE(totals.setup.tables, QStringList{QStringLiteral("A1:E4")});
    }

    // Each workbook prints as its report does: A4 in the report's orientation,
    // one page wide, the heading row and the employee's columns on every page,
    // the title and period above, the page's number of all below; the workbook
    // is the report's, by «Зевра».
    void workbooksPrintAsTheirReports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("repeatedColumns");
        QTest::newRow("timesheet's absences") << "timesheet" << "Невиходи" << "Табель невиходів" << "portrait" << "$A:$D";
        QTest::newRow("timesheet's totals") << "timesheet" << "Підсумки" << "Табель невиходів" << "portrait" << "$A:$D";
        QTest::newRow("totals") << "totals" << "Підсумки за причинами" << "Підсумки за причинами" << "landscape" << "$A:$D";
        QTest::newRow("chart") << "chart" << "Діаграма невиходів" << "Діаграма невиходів працівників підприємства" << "portrait" << "";
    }
    void workbooksPrintAsTheirReports()
    {
        QFETCH(QString, kind);
        QFETCH(QString, sheet);
        QFETCH(QString, title);
        QFETCH(QString, orientation);
        QFETCH(QString, repeatedColumns);
        const QString period = reports::periodLine(periodBegin, periodEnd);
        const QString path = file(QStringLiteral("xlsx"));
        if (kind == u"timesheet") {
            TqrWorks1 report(t->db(), nullptr);
            report.qlDate->setCaption(period);
            report.openFor(periodBegin, periodEnd);
            exports::writeReportFile(report, [&] { return exports::timesheetBook(report); }, path);
        } else if (kind == u"chart") {
            TqrAnaliz report(t->db(), nullptr);
            report.qlDate->setCaption(period);
            report.openFor(periodBegin, periodEnd);
            exports::writeReportFile(report, [&] { return exports::chartBook(report); }, path);
        } else {
            reports::TotalsReport report(t->db(), periodBegin, periodEnd);
            exports::writeReportFile(report, [&] { return exports::totalsBook(report); }, path);
        }
        const Sheet read = Sheet::read(path, sheet);
        QCOMPARE(read.setup.paper, 9);
        QCOMPARE(read.setup.orientation, orientation);
        QVERIFY(read.setup.fitToPage);
        QCOMPARE(read.setup.fitToWidth, 1);
        QCOMPARE(read.setup.fitToHeight, 0);
        QCOMPARE(read.setup.printTitleRows, QStringLiteral("$1:$1"));
        QCOMPARE(read.setup.printTitleColumns, repeatedColumns);
        QCOMPARE(read.setup.header, QStringLiteral("&B%1||%2").arg(title, period));
        QCOMPARE(read.setup.footer, QStringLiteral("|Сторінка &P з &N|"));
        QCOMPARE(read.properties.title, title);
        QCOMPARE(read.properties.author, QStringLiteral("Зевра"));
        QCOMPARE(read.properties.subject, period);
    }

    // The chart workbook holds a native pie chart beside its figures, its
    // series over every reason's row, titled as the report.
    void chartWorkbookHoldsAPieChart()
    {
        TqrAnaliz report(t->db(), nullptr);
        report.openFor(periodBegin, periodEnd);
        const reports::PieChart chart = report.chart();
        const QString path = file(QStringLiteral("xlsx"));
        exports::writeReportFile(report, [&] { return exports::chartBook(report); }, path);
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/charts/chart1.xml")});
        QVERIFY(unzip.waitForFinished(30000));
        QCOMPARE(unzip.exitCode(), 0);
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        QVERIFY2(xml.contains(QStringLiteral("<c:pieChart>")), qPrintable(xml.left(400)));
        const int last = int(chart.slices.size()) + 1;
        QVERIFY(xml.contains(QStringLiteral("<c:f>'Діаграма невиходів'!$A$2:$A$%1</c:f>").arg(last)));
        QVERIFY(xml.contains(QStringLiteral("<c:f>'Діаграма невиходів'!$B$2:$B$%1</c:f>").arg(last)));
        QVERIFY(xml.contains(QStringLiteral("<a:t>Діаграма невиходів працівників підприємства</a:t>")));
        QString names = xml;
        names.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        for (const reports::PieSlice &slice : chart.slices)
            QVERIFY2(names.contains(QStringLiteral("<c:v>%1</c:v>").arg(slice.label)), qPrintable(slice.label));
        // The figures stay where they were, beside it.
        const Sheet sheet = Sheet::read(path);
        QCOMPARE(sheet.rows.size(), last);
    }

    void chartAsTheChartShowsIt_data() { timesheetAsTheReportShowsIt_data(); }
    void chartAsTheChartShowsIt()
    {
        QFETCH(QString, format);
        TqrAnaliz report(t->db(), nullptr);
        report.openFor(periodBegin, periodEnd);
        const reports::PieChart chart = report.chart();
        QCOMPARE(chart.slices.size(), 3);
        exports::writeReportFile(report, [&] { return exports::chartBook(report); }, file(format));
        const Sheet sheet = Sheet::read(file(format));
        QCOMPARE(texts(sheet.rows.value(0)), QStringList({QStringLiteral("Назва причини"), QStringLiteral("Години"), QStringLiteral("Частка, %")}));
        QCOMPARE(sheet.rows.size(), chart.slices.size() + 1);
        double shares = 0;
        for (qsizetype i = 0; i < chart.slices.size(); ++i) {
            const QList<SheetCell> &row = sheet.rows[i + 1];
            QCOMPARE(cellAt(row, 0).text(), chart.slices[i].label);
            QCOMPARE(number(cellAt(row, 1)), chart.slices[i].value);
            QCOMPARE(number(cellAt(row, 2)), std::round(chart.slices[i].share * 100) / 100);
            shares += number(cellAt(row, 2));
            if (format == u"xlsx")
                QCOMPARE(cellAt(row, 2).type, SheetCell::Type::Number);
        }
        QVERIFY(qAbs(shares - 100) < 0.02);
        // Vacation 16 of 30 hours: 53.33 %, with a decimal comma in CSV.
        const QString shown = format == u"csv" ? QStringLiteral("53,33") : QStringLiteral("53.33");
        QVERIFY(std::any_of(sheet.rows.begin(), sheet.rows.end(), [&](const QList<SheetCell> &row) {
            return cellAt(row, 0).text() == u"Відпустка" && cellAt(row, 2).text() == shown;
        }));
    }

    void totalsAsTheTotalsShowThem_data() { timesheetAsTheReportShowsIt_data(); }
    void totalsAsTheTotalsShowThem()
    {
        QFETCH(QString, format);
        reports::TotalsReport report(t->db(), periodBegin, periodEnd);
        report.layout();
        const ReasonTotals &totals = report.totals();
        exports::writeReportFile(report, [&] { return exports::totalsBook(report); }, file(format));
        const Sheet sheet = Sheet::read(file(format));
        const bool workbook = format == u"xlsx";
        QCOMPARE(texts(sheet.rows.value(0)),
                 QStringList({QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"), QStringLiteral("По батькові"),
                              QStringLiteral("Відпустка"), awkwardReason, QStringLiteral("Лікарняний"), QStringLiteral("Всього"),
                              QStringLiteral("Днів")}));
        // The total row is the workbook's, not the CSV's data.
        QCOMPARE(sheet.rows.size(), 1 + 3 + (workbook ? 1 : 0));
        // Hours per reason, total, days: Шевченко 16, 4, 3 = 23 in 3 days; Коваленко none; Бойко 7 in 1.
        const QList<QList<double>> expected{{1, 16, 4, 3, 23, 3}, {2, 0, 0, 0, 0, 0}, {3, 0, 7, 0, 7, 1}, {16, 11, 3, 30, 4}};
        for (qsizetype r = 0; r < sheet.rows.size() - 1; ++r) {
            const QList<SheetCell> &row = sheet.rows[r + 1];
            const bool totalRow = r == 3;
            QList<double> values;
            for (int c = totalRow ? 4 : 0; c < 4 + 3 + 2; ++c)
                if (c == 0 || c >= 4)
                    values << number(cellAt(row, c));
            QCOMPARE(values, expected[r]);
            QCOMPARE(cellAt(row, 1).text(), totalRow ? QStringLiteral("Разом") : totals.employees[r].surname);
            if (format == u"xlsx")
                QCOMPARE(cellAt(row, 7).bold, totalRow);
        }
    }

    // Another engine, another order of rows: the figures per employee agree
    // all the same, on a year of the demo data.
    void totalsAgreeWithTheTimesheetOnDemoData()
    {
        TestDatabase demo;
        fillWithTheDemo(demo);
        const QDateTime &begin = demoYearBegin;
        const QDateTime &end = demoYearEnd;
        TqrWorks1 timesheet(demo.db(), nullptr);
        timesheet.openFor(begin, end);
        QHash<QString, QString> timesheetTotals;
        QHash<QString, int> timesheetDays;
        for (const EmployeeBlock &b : reportBlocks(timesheet.layout())) {
            timesheetTotals.insert(b.number, b.total);
            QSet<QString> days;
            for (const QString &row : b.rows)
                days.insert(row.section(u'|', 0, 0));
            timesheetDays.insert(b.number, int(days.size()));
        }
        const ReasonTotals totals = ReasonTotals::read(demo.db(), begin, end);
        QCOMPARE(totals.employees.size(), timesheetTotals.size());
        double sum = 0;
        int withAbsences = 0;
        for (const ReasonTotals::Employee &e : totals.employees) {
            const QString number = QString::number(e.tabN);
            QCOMPARE(reports::formatSum(e.total), timesheetTotals.value(number));
            QCOMPARE(e.days, timesheetDays.value(number));
            double reasons = 0;
            for (double hours : e.hours)
                reasons += hours;
            QCOMPARE(reasons, e.total);
            sum += e.total;
            withAbsences += e.total > 0;
        }
        QVERIFY2(withAbsences > 10, "the demo data should give most employees absences");
        QCOMPARE(totals.total, sum);
        QCOMPARE(totals.total, demo.scalar(QStringLiteral("SELECT sum(tabel_hour) FROM tabel WHERE tabel_data >= ? AND tabel_data <= ?"),
                                           {QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")})
                                   .toDouble());
    }

    // The demo's year: the hours of «Невиходи» add up to the report's total,
    // as do those of «Підсумки», and neither holds a total row.
    void timesheetWorkbookAddsUpOnDemoData()
    {
        TestDatabase demo;
        fillWithTheDemo(demo);
        const QDateTime &begin = demoYearBegin;
        const QDateTime &end = demoYearEnd;
        TqrWorks1 report(demo.db(), nullptr);
        report.qlDate->setCaption(reports::periodLine(begin, end));
        report.openFor(begin, end);
        double shownTotal = 0;
        for (const EmployeeBlock &b : reportBlocks(report.layout()))
            shownTotal += ukrainian().toDouble(b.total);
        const QString path = demo.dir() + QStringLiteral("/табель.xlsx");
        exports::writeReportFile(report, [&] { return exports::timesheetBook(report); }, path);
        auto sum = [](const Sheet &sheet, int column) {
            double hours = 0;
            for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
                if (cellAt(sheet.rows[r], column).type != SheetCell::Type::Number)
                    qWarning("row %d holds no hours", int(r));
                hours += number(cellAt(sheet.rows[r], column));
            }
            return hours;
        };
        const Sheet absences = Sheet::read(path, QStringLiteral("Невиходи"));
        const Sheet totals = Sheet::read(path, QStringLiteral("Підсумки"));
        QVERIFY(absences.rows.size() > 100);
        QVERIFY(shownTotal > 0);
        QCOMPARE(sum(absences, 6), shownTotal);
        QCOMPARE(sum(totals, 4), shownTotal);
        QCOMPARE(shownTotal, demo.scalar(QStringLiteral("SELECT sum(tabel_hour) FROM tabel WHERE tabel_data >= ? AND tabel_data <= ?"),
                                         {QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")})
                                 .toDouble());
        for (const QList<SheetCell> &row : absences.rows)
            QVERIFY(cellAt(row, 5).text() != u"Всього");
    }

    // On the demo's year each workbook prints on the pages its report has:
    // «Невиходи» breaks before the first absence of each of the timesheet's
    // pages, the totals before the first employee of each cut of rows and
    // the first reason of each page across, which go across first as the
    // report's pages do; at a scale of their own, as a sheet fitted to the
    // paper would break where its program likes.
    void workbooksBreakWhereTheirReportsDo()
    {
        TestDatabase demo;
        fillWithTheDemo(demo);
        const QString period = reports::periodLine(demoYearBegin, demoYearEnd);
        const QString path = demo.dir() + QStringLiteral("/звіт.xlsx");
        const auto checkScaled = [](const Sheet &sheet) {
            QVERIFY(!sheet.setup.fitToPage);
            QVERIFY2(sheet.setup.scale >= 10 && sheet.setup.scale < 100, qPrintable(QString::number(sheet.setup.scale)));
            QCOMPARE(sheet.setup.pageOrder, QStringLiteral("overThenDown"));
            QCOMPARE(sheet.setup.printTitleRows, QStringLiteral("$1:$1"));
            QCOMPARE(sheet.setup.printTitleColumns, QStringLiteral("$A:$D"));
        };
        {
            TqrWorks1 report(demo.db(), nullptr);
            report.qlDate->setCaption(period);
            report.openFor(demoYearBegin, demoYearEnd);
            // The employee and date of the first absence on each page after the first.
            QStringList pageStarts;
            QString employee;
            const ReportLayout layout = report.layout();
            for (int page = 0; page < layout.pageCount(); ++page) {
                bool first = true;
                for (const reports::PlacedBand &band : layout.pages[page].bands) {
                    if (band.name == u"DetailBand1")
                        employee = band.text(QStringLiteral("QRDBText1")).trimmed();
                    else if (band.name == u"QRSubDetail1" && !band.text(QStringLiteral("QRDBText5")).isEmpty()) {
                        if (first && page > 0)
                            pageStarts << employee + u' ' + band.text(QStringLiteral("QRDBText5"));
                        first = false;
                    }
                }
            }
            QVERIFY(layout.pageCount() > 5);
            QCOMPARE(pageStarts.size(), layout.pageCount() - 1);
            exports::writeReportFile(report, [&] { return exports::timesheetBook(report); }, path);
            const Sheet absences = Sheet::read(path, QStringLiteral("Невиходи"));
            checkScaled(absences);
            QStringList breaks;
            for (int lastOfPage : absences.setup.rowBreaks) {
                const QList<SheetCell> &first = absences.rows.value(lastOfPage);
                breaks << numberText(cellAt(first, 0)) + u' ' + dates::shortDate(date(cellAt(first, 4)));
            }
            QCOMPARE(breaks, pageStarts);
            QVERIFY(absences.setup.columnBreaks.isEmpty());
            // The employees' totals print as they come: no page of the report is theirs.
            const Sheet totals = Sheet::read(path, QStringLiteral("Підсумки"));
            QVERIFY(totals.setup.fitToPage);
            QVERIFY(totals.setup.rowBreaks.isEmpty());
        }
        {
            reports::TotalsReport report(demo.db(), demoYearBegin, demoYearEnd);
            const ReportLayout layout = report.layout();
            exports::writeReportFile(report, [&] { return exports::totalsBook(report); }, path);
            const Sheet sheet = Sheet::read(path);
            checkScaled(sheet);
            const QList<int> rowStarts = QList<int>{1} + QList<int>(sheet.setup.rowBreaks.begin(), sheet.setup.rowBreaks.end());
            QList<int> columnStarts{4};
            for (int lastOfPage : sheet.setup.columnBreaks)
                columnStarts << lastOfPage;
            QVERIFY(columnStarts.size() > 1);
            QCOMPARE(int(rowStarts.size() * columnStarts.size()), layout.pageCount());
            // Page by page, across first: the first employee and the first reason as the report's page has them.
            for (int page = 0; page < layout.pageCount(); ++page) {
                const reports::PlacedBand *heading = nullptr;
                const reports::PlacedBand *firstRow = nullptr;
                for (const reports::PlacedBand &band : layout.pages[page].bands) {
                    if (band.name == u"heading" && !heading)
                        heading = &band;
                    if (band.name == u"employee" && !firstRow)
                        firstRow = &band;
                }
                QVERIFY(heading && firstRow);
                const int row = rowStarts[page / columnStarts.size()];
                const int column = columnStarts[page % columnStarts.size()];
                QCOMPARE(cellAt(sheet.rows[row], 1).text(), firstRow->text(QStringLiteral("surname")));
                QCOMPARE(cellAt(sheet.rows[0], column).text(), heading->items.value(4).text);
            }
        }
    }

    void totalsOfOneEmployee()
    {
        const ReasonTotals totals = ReasonTotals::read(t->db(), periodBegin, periodEnd, 3);
        QCOMPARE(totals.employees.size(), 1);
        QCOMPARE(totals.employees[0].surname, QStringLiteral("Бойко"));
        // Only the reasons of that employee's absences become columns.
        QCOMPARE(totals.reasons.size(), 1);
        QCOMPARE(totals.reasons[0].name, awkwardReason);
        QCOMPARE(totals.total, 7.0);
        QCOMPARE(totals.days, 1);
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
