// zevra-test: both-engines
// Every report saved as a table and read back by a spreadsheet reader
// (openpyxl for .xlsx, Python's csv module for .csv) holds what the same
// report shows: the timesheet's rows and totals, the chart's slices, the
// totals by reason; a reason name holding ';', quotes and a line break comes
// back intact, an employee without absences keeps a total row, dates are
// date cells and numbers number cells. The totals by reason agree with the
// timesheet's "Всього" on the demo database.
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

char *toString(const QList<EmployeeBlock> &blocks)
{
    QStringList lines;
    for (const EmployeeBlock &b : blocks)
        lines << b.number + u' ' + b.surname + QStringLiteral(" [") + b.rows.join(QStringLiteral("; ")) + QStringLiteral("] = ") + b.total;
    return qstrdup(qPrintable(lines.join(u'\n')));
}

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

        const exports::SavedReport saved = exports::writeReportFile(report, [&] { return exports::timesheetTable(report); }, file(format));
        const Sheet sheet = Sheet::read(file(format));
        QCOMPARE(texts(sheet.rows.value(0)), QStringList({QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"),
                                                          QStringLiteral("По батькові"), QStringLiteral("Дата невиходу"),
                                                          QStringLiteral("Причина невиходу"), QStringLiteral("Часи")}));
        QCOMPARE(saved.count, sheet.rows.size() - 1);

        const bool workbook = format == u"xlsx";
        QList<EmployeeBlock> read;
        for (qsizetype r = 1; r < sheet.rows.size(); ++r) {
            const QList<SheetCell> &row = sheet.rows[r];
            const QString number = numberText(cellAt(row, 0));
            if (read.isEmpty() || read.back().number != number || !read.back().total.isEmpty())
                read.push_back({number, cellAt(row, 1).text(), {}, {}});
            const bool total = cellAt(row, 5).text() == u"Всього";
            if (workbook) {
                QCOMPARE(cellAt(row, 0).type, SheetCell::Type::Number);
                QCOMPARE(cellAt(row, 6).type, SheetCell::Type::Number);
                QCOMPARE(cellAt(row, 4).type, total ? SheetCell::Type::Empty : SheetCell::Type::Date);
                QCOMPARE(cellAt(row, 6).bold, total);
            }
            if (total)
                read.back().total = numberText(cellAt(row, 6));
            else
                read.back().rows << dates::shortDate(date(cellAt(row, 4))) + u'|' + cellAt(row, 5).text() + u'|' + numberText(cellAt(row, 6));
        }
        QCOMPARE(read, shown);
        // The awkward name intact, the employee without absences with a zero total.
        QVERIFY(read[0].rows.contains(QStringLiteral("02.12.2026|") + awkwardReason + QStringLiteral("|4")));
        QCOMPARE(read[1].rows, QStringList());
        QCOMPARE(read[1].total, QStringLiteral("0"));
        QCOMPARE(cellAt(sheet.rows[1], 3).text(), QStringLiteral("Григорович"));
        if (workbook) {
            QCOMPARE(sheet.name, QStringLiteral("Табель невиходів"));
        } else {
            QVERIFY(sheet.byteOrderMark);
            QCOMPARE(sheet.delimiter, QStringLiteral(";"));
        }
    }

    void chartAsTheChartShowsIt_data() { timesheetAsTheReportShowsIt_data(); }
    void chartAsTheChartShowsIt()
    {
        QFETCH(QString, format);
        TqrAnaliz report(t->db(), nullptr);
        report.openFor(periodBegin, periodEnd);
        const reports::PieChart chart = report.chart();
        QCOMPARE(chart.slices.size(), 3);
        exports::writeReportFile(report, [&] { return exports::chartTable(report.chart()); }, file(format));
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
        exports::writeReportFile(report, [&] { return exports::totalsTable(report.totals()); }, file(format));
        const Sheet sheet = Sheet::read(file(format));
        QCOMPARE(texts(sheet.rows.value(0)),
                 QStringList({QStringLiteral("Таб №"), QStringLiteral("Прізвище"), QStringLiteral("Ім'я"), QStringLiteral("По батькові"),
                              QStringLiteral("Відпустка"), awkwardReason, QStringLiteral("Лікарняний"), QStringLiteral("Всього"),
                              QStringLiteral("Днів")}));
        QCOMPARE(sheet.rows.size(), 1 + 3 + 1);
        // Hours per reason, total, days: Шевченко 16, 4, 3 = 23 in 3 days; Коваленко none; Бойко 7 in 1.
        const QList<QList<double>> expected{{1, 16, 4, 3, 23, 3}, {2, 0, 0, 0, 0, 0}, {3, 0, 7, 0, 7, 1}, {16, 11, 3, 30, 4}};
        for (qsizetype r = 0; r < expected.size(); ++r) {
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
        {
            data::Transaction writing(demo.db());
            app::writeDemoData(demo.db(), app::DemoSize{}, QDate(2026, 12, 20));
            writing.commit();
        }
        const QDateTime begin = day(2026, 1, 1);
        const QDateTime end = day(2026, 12, 31);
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
