// zevra-test: both-engines
// The analysis report from a real database: the hours of the period summed by
// reason name, its title band, and the chart's box on the page.
#include "PieClearance.h"
#include "TestDatabase.h"

#include "app/DemoData.h"

#include "data/QueryObject.h"
#include "dates/DateFormat.h"
#include "reports/PieChartGeometry.h"
#include "reportengine/ReportFormat.h"
#include "reports/rAnaliz.h"

#include <QtTest>

using namespace zevra;
using zevra::test::TestDatabase;

namespace {
// Midnight at the start of a day. Periods are passed as the first and last day in this form, and
// the last day still counts as part of the period.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
}

// Each test works on a database of its own: init fills in two employees and two reasons, the test
// adds the absences it needs and opens the report, and cleanup drops the database. No test can
// depend on rows left by another.
class TestChartReport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // The period has to be opened before the chart is asked for. The chart is returned by value,
    // so it outlives the report, which is destroyed here.
    reports::PieChart chartFor(const QDateTime &from, const QDateTime &to)
    {
        TqrAnaliz report(t->db(), nullptr);
        report.openFor(from, to);
        return report.chart();
    }

    // Keyed by label, so comparisons do not depend on slice order. A repeated label would
    // overwrite the earlier value, not add to it, so a name split over two slices shows up as a
    // wrong sum.
    static QMap<QString, double> slices(const reports::PieChart &chart)
    {
        QMap<QString, double> map;
        for (const auto &s : chart.slices)
            map.insert(s.label, s.value);
        return map;
    }

private Q_SLOTS:
    // Runs once, before the first init. The expected mark texts, such as those with a decimal
    // comma, depend on this locale.
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        // Stands before the database is created, so nothing below it is tried when the check skips
        // the test.
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addEmployee(1, QStringLiteral("Шевченко"));
        // The second date, 1 January 2011, lies long before the absences used below, which makes
        // this the dismissed employee of the period test.
        t->addEmployee(2, QStringLiteral("Бойко"), QStringLiteral("Петро"), QStringLiteral("Іванович"), QDate(2010, 1, 1), QDate(2011, 1, 1));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
    }
    void cleanup() { t.reset(); }

    void noAbsenceGivesTitleAndEmptyChart()
    {
        TqrAnaliz report(t->db(), nullptr);
        // The caption is set by the caller, separately from openFor, so both must be given the
        // same period for the heading to match the data.
        report.qlDate->setCaption(reports::periodLine(day(2026, 12, 1), day(2026, 12, 31)));
        report.openFor(day(2026, 12, 1), day(2026, 12, 31));
        const reports::ReportLayout layout = report.layout();
        // Without a single absence the report still gives one page with its title band, not an
        // empty layout.
        QCOMPARE(layout.pageCount(), 1);
        QCOMPARE(layout.pages[0].bands.size(), 1);
        const auto &title = layout.pages[0].bands[0];
        QCOMPARE(title.name, QStringLiteral("TitleBand1"));
        QCOMPARE(title.rect.height(), 19.84);
        QCOMPARE(title.text(QStringLiteral("QRLabel1")), QStringLiteral("Діаграма невиходів працівників підприємства"));
        QCOMPARE(title.text(QStringLiteral("qlDate")), QStringLiteral("з 01.12.2026 по 31.12.2026"));
        const auto *label = title.item(QStringLiteral("QRLabel1"));
        // The label is checked by its centre, so the result does not depend on how wide its text
        // comes out; the date below is checked by its left edge.
        QVERIFY(qAbs(label->rect.center().x() - title.rect.left() - 91.94) < 0.01);
        QVERIFY(qAbs(label->rect.top() - title.rect.top() - 2.12) < 1e-6);
        QCOMPARE(label->font.pointSize, 16.0);
        const auto *date = title.item(QStringLiteral("qlDate"));
        QVERIFY(qAbs(date->rect.left() - title.rect.left() - 67.73) < 1e-6);
        QVERIFY(qAbs(date->rect.top() - title.rect.top() - 10.58) < 1e-6);
        QCOMPARE(date->font.pointSize, 12.0);
        // The chart's box, measured from the page's corner, with no slice in it.
        QCOMPARE(layout.pages[0].extras.size(), 1);
        const auto &box = layout.pages[0].extras[0];
        QCOMPARE(box.name, QStringLiteral("QRChart1"));
        QCOMPARE(box.rect, QRectF(12.70, 31.75, 186.53, 133.61));
        // The box must have a painter even with no slices, as the chart still has its title to
        // draw.
        QVERIFY(box.painter);
        QVERIFY(report.chart().slices.isEmpty());
        QCOMPARE(report.chart().title, QStringLiteral("Аналіз невиходів по кількості часів"));
        // The printed heading is the title of its PDF and preview.
        QCOMPARE(report.reportTitle(), QStringLiteral("Діаграма невиходів працівників підприємства"));
    }

    // The absences fall on the first and last day, so 8 + 4 = 12 also shows that both ends of the
    // period count. The reason nobody used gets no slice.
    void oneReasonIsTheWholePie()
    {
        t->addAbsence(1, QDate(2026, 12, 1), 2, 8);
        t->addAbsence(1, QDate(2026, 12, 31), 2, 4);
        const auto chart = chartFor(day(2026, 12, 1), day(2026, 12, 31));
        QCOMPARE(chart.slices.size(), 1);
        QCOMPARE(chart.slices[0].label, QStringLiteral("Лікарняний"));
        QCOMPARE(chart.slices[0].value, 12.0);
        QCOMPARE(chart.slices[0].sweepAngle, 360.0);
        QCOMPARE(chart.slices[0].markText, QStringLiteral("Лікарняний 100 %"));
    }

    // Reason 1 gets 8 + 4 = 12 from both employees. The two absences just outside the period
    // belong to reason 2, so letting them in would turn its 3 into 19.
    void periodBoundsAndDismissedEmployees()
    {
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(2, QDate(2026, 12, 31), 1, 4);   // a dismissed employee counts
        t->addAbsence(1, QDate(2026, 11, 30), 2, 8);   // outside
        t->addAbsence(2, QDate(2027, 1, 1), 2, 8);     // outside
        t->addAbsence(1, QDate(2026, 12, 15), 2, 3);
        const auto chart = chartFor(day(2026, 12, 1), day(2026, 12, 31));
        QCOMPARE(slices(chart), (QMap<QString, double>{{QStringLiteral("Відпустка"), 12}, {QStringLiteral("Лікарняний"), 3}}));
        // The map would hide two slices with the same label, so their number is checked as well.
        QCOMPARE(chart.slices.size(), 2);
    }

    // Reasons 1 and 3 are separate records with one name, so their hours are grouped by name: 8 +
    // 5 = 13.
    void reasonsSharingANameMakeOneSlice()
    {
        t->addReason(3, QStringLiteral("Відпустка"));
        t->addAbsence(1, QDate(2026, 12, 2), 1, 8);
        t->addAbsence(2, QDate(2026, 12, 3), 3, 5);
        t->addAbsence(1, QDate(2026, 12, 4), 2, 7);
        const auto chart = chartFor(day(2026, 12, 1), day(2026, 12, 31));
        QCOMPARE(slices(chart), (QMap<QString, double>{{QStringLiteral("Відпустка"), 13}, {QStringLiteral("Лікарняний"), 7}}));
        // NewName, the label, is the reason's name.
        TqrAnaliz report(t->db(), nullptr);
        report.openFor(day(2026, 12, 1), day(2026, 12, 31));
        for (report.qReasom->first(); !report.qReasom->eof(); report.qReasom->next())
            QCOMPARE(report.qReasom->fieldByName(QStringLiteral("NewName"))->asString(),
                     report.qReasom->fieldByName(QStringLiteral("name"))->asString());
    }

    void seventeenReasonsReuseTheFirstColour()
    {
        // Together with the two reasons from init this makes seventeen. Padding the number to two
        // digits keeps the names in numeric order when they are sorted as text.
        for (int i = 3; i <= 17; ++i)
            t->addReason(i, QStringLiteral("Причина %1").arg(i, 2, 10, QLatin1Char('0')));
        for (int i = 1; i <= 17; ++i)
            t->addAbsence(1, QDate(2026, 12, 1), i, 1);
        const auto chart = chartFor(day(2026, 12, 1), day(2026, 12, 31));
        QCOMPARE(chart.slices.size(), 17);
        QCOMPARE(chart.slices[16].color, chart.slices[0].color);
        // The sixteenth slice must still differ from the first, so the colours may not start again
        // one slice early.
        QVERIFY(chart.slices[15].color != chart.slices[0].color);
    }

    // The demo database's November 2026, the chart a clerk sees first: no mark
    // over the pie or another mark, and the pie across most of the chart.
    void demoMonthLeavesThePieClear()
    {
        // A separate database, so that the employees and reasons added by init do not mix with the
        // demo data.
        TestDatabase demo;
        demo.db().transaction();
        // The demo data is written for a date in December, while the report below reads the whole
        // month before it. The commit comes before the report is opened.
        app::writeDemoData(demo.db(), {}, QDate(2026, 12, 22));
        demo.db().commit();
        TqrAnaliz report(demo.db(), nullptr);
        report.openFor(day(2026, 11, 1), day(2026, 11, 30));
        const reports::PieChart chart = report.chart();
        QCOMPARE(chart.slices.size(), 9);
        QVERIFY(chart.markTexts().contains(QStringLiteral("Відпустка без збереження 10,96 %")));
        QVERIFY(chart.markTexts().contains(QStringLiteral("Виконання держобов'язків 2,74 %")));
        const auto g = reports::PieChartGeometry::compute(chart);
        const QStringList conflicts = test::pieChartConflicts(g);
        QVERIFY2(conflicts.isEmpty(), qPrintable(conflicts.join(QStringLiteral("; "))));
        // On a canvas of 705 by 505 the pie must be more than 352.5 wide and 252.5 high, so
        // clearing the marks may not be bought by shrinking it.
        QVERIFY(g.pieBounds().width() > g.canvas.width() / 2);
        QVERIFY(g.pieBounds().height() > g.canvas.height() / 2);
    }

    // Dropping the table harms no other test, because the next init builds a new database. The
    // report is constructed outside the macro, so the error has to come from openFor and must not
    // be turned into an empty chart.
    void brokenQueryIsAnError()
    {
        t->exec(QStringLiteral("DROP TABLE tabel"));
        TqrAnaliz report(t->db(), nullptr);
        QVERIFY_THROWS_EXCEPTION(zevra::DatabaseError, report.openFor(day(2026, 12, 1), day(2026, 12, 31)));
    }
};

QTEST_MAIN(TestChartReport)
#include "tst_chart_report.moc"
