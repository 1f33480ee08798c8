// zevra-test: both-engines
// What "in the period" means, alike for every report and window: the period's
// days whole, whatever time of day a stored absence carries (an imported file
// can hold "2026-12-31 10:00"), and nothing of the day before or after.
#include "TestDatabase.h"

#include "dates/DateFormat.h"
#include "export/ReportTables.h"
#include "recording/tabel.h"
#include "reports/P5Timesheet.h"
#include "reports/ReasonTotals.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"
#include "widgets/DataGrid.h"

#include <QApplication>
#include <QtTest>
#include <functional>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {

const QDate first(2026, 12, 1);
const QDate last(2026, 12, 31);

QDateTime midnight(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

// What a report or window shows of December 2026 as one number that every
// absence in the period adds to.
using Shown = std::function<double(TestDatabase &)>;

double timesheetReport(TestDatabase &t)
{
    TqrWorks1 report(t.db(), nullptr);
    report.openFor(midnight(first), midnight(last));
    double hours = 0;
    for (const auto &band : report.layout().bands(QStringLiteral("GroupFooterBand1")))
        hours += band.band->text(QStringLiteral("QRExpr1")).toDouble();
    return hours;
}

double timesheetExport(TestDatabase &t)
{
    TqrWorks1 report(t.db(), nullptr);
    report.openFor(midnight(first), midnight(last));
    double hours = 0;
    for (const exports::ExportRow &row : exports::timesheetTable(report).rows)
        if (!row.total)
            hours += row.cells.value(6).toDouble();
    return hours;
}

double chart(TestDatabase &t)
{
    TqrAnaliz report(t.db(), nullptr);
    report.openFor(midnight(first), midnight(last));
    double hours = 0;
    for (const reports::PieSlice &slice : report.chart().slices)
        hours += slice.value;
    return hours;
}

double totals(TestDatabase &t) { return reports::ReasonTotals::read(t.db(), midnight(first), midnight(last)).total; }

double totalsDays(TestDatabase &t) { return reports::ReasonTotals::read(t.db(), midnight(first), midnight(last)).days; }

double formP5(TestDatabase &t)
{
    const reports::P5Timesheet form = reports::P5Timesheet::read(t.db(), first.year(), first.month());
    double minutes = 0;
    for (const reports::P5Timesheet::Employee &employee : form.employees)
        minutes += employee.absenceMinutes();
    return minutes;
}

double timesheetWindow(TestDatabase &t)
{
    TfTabel window(t.db(), first);
    window.show();
    const auto *absences = window.findChild<widgets::DataGrid *>(QStringLiteral("DBGrid2"));
    return absences->model()->rowCount();
}

} // namespace

Q_DECLARE_METATYPE(Shown)

class TestPeriod : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    void addAbsenceAt(const QString &stored, int hours)
    {
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (1, ?, 1, ?)"),
                {stored, hours});
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->exec(QStringLiteral("DELETE FROM reason_code"));
        t->exec(QStringLiteral("INSERT INTO reason_code (rc_id_nevih, rc_code) VALUES (1, 'В')"));
        t->addAbsence(1, QDate(2026, 12, 10), 1, 8);
    }
    void cleanup() { t.reset(); }

    void lastDayWholeWhateverTheTime_data()
    {
        QTest::addColumn<Shown>("shown");
        QTest::newRow("timesheet report") << Shown(timesheetReport);
        QTest::newRow("timesheet export") << Shown(timesheetExport);
        QTest::newRow("chart") << Shown(chart);
        QTest::newRow("totals by reason") << Shown(totals);
        QTest::newRow("totals' days") << Shown(totalsDays);
        QTest::newRow("form P-5") << Shown(formP5);
        QTest::newRow("timesheet window") << Shown(timesheetWindow);
    }
    void lastDayWholeWhateverTheTime()
    {
        QFETCH(Shown, shown);
        const double before = shown(*t);
        QVERIFY(before > 0);

        // The days just outside, at their first and last moments, are no part of it.
        addAbsenceAt(QStringLiteral("2026-11-30 23:59:59"), 3);
        addAbsenceAt(QStringLiteral("2027-01-01 00:00:00"), 5);
        QCOMPARE(shown(*t), before);

        addAbsenceAt(QStringLiteral("2026-12-31 10:00:00"), 4);
        const double withLastDay = shown(*t);
        QVERIFY2(withLastDay > before, "an absence at 10:00 on the period's last day is left out");

        // The first day at a time of day counts too.
        addAbsenceAt(QStringLiteral("2026-12-01 10:00:00"), 2);
        QVERIFY(shown(*t) > withLastDay);
    }
};

QTEST_MAIN(TestPeriod)
#include "tst_period.moc"
