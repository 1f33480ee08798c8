// The band engine on its own: page breaks that never split a band, the
// "print even when empty" switches, running sums and their reset.
#include "TestDatabase.h"

#include "data/DataSource.h"
#include "data/QueryObject.h"
#include "reportengine/BandReport.h"

#include <QtTest>

using namespace zevra;
using namespace zevra::reports;
using zevra::test::TestDatabase;

class TestReportEngine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // A report over `works` with a detail band of the given height and,
    // under it, the employee's absences.
    struct Fixture
    {
        BandReport report;
        data::QueryObject *works;
        data::DataSource *source;
        data::QueryObject *absences;
        BandReport::SubDetail *sub;
        ReportItem *sum;

        Fixture(data::Database &db, double detailHeight)
        {
            works = new data::QueryObject(&db, &report);
            works->setObjectName(QStringLiteral("works"));
            works->setSql(QStringLiteral("SELECT tab_N, f_rab FROM works ORDER BY tab_N"));
            source = new data::DataSource(works, &report);
            absences = new data::QueryObject(&db, &report);
            absences->setObjectName(QStringLiteral("absences"));
            absences->setSql(QStringLiteral("SELECT tabel_hour FROM tabel WHERE tabel_tab_N = :tab_N ORDER BY tabel_data"));
            absences->setMasterSource(source);
            report.dataSet = works;
            report.database = &db;
            Band *title = report.setTitleBand(QStringLiteral("title"), 20);
            title->addLabel(QStringLiteral("caption"), QStringLiteral("Заголовок"), QRectF(0, 0, 0, 0), FontSpec{});
            Band *detail = report.setDetailBand(QStringLiteral("detail"), detailHeight);
            detail->addDataText(QStringLiteral("number"), works, QStringLiteral("tab_N"), QRectF(0, 0, 20, 0), FontSpec{}, Qt::AlignLeft, false);
            sub = report.addSubDetail(QStringLiteral("row"), absences, 5);
            sub->band->addDataText(QStringLiteral("hours"), absences, QStringLiteral("tabel_hour"), QRectF(0, 0, 10, 0), FontSpec{});
            Band *footer = report.addGroupFooter(sub, QStringLiteral("footer"), 5);
            sum = footer->addExpression(QStringLiteral("sum"), QStringLiteral("sum( absences.tabel_hour )"), sub->band, QRectF(0, 0, 10, 0), FontSpec{});
            works->open();
            absences->open();
        }
    };

    static QStringList names(const ReportLayout &layout, int page)
    {
        QStringList list;
        for (const auto &b : layout.pages[page].bands)
            list << b.name;
        return list;
    }

private Q_SLOTS:
    void init()
    {
        t = std::make_unique<TestDatabase>(TestDatabase::Engine::Sqlite);
        t->addReason(1, QStringLiteral("Відпустка"));
    }
    void cleanup() { t.reset(); }

    void aBandThatDoesNotFitStartsTheNextPage()
    {
        // 277 mm of band area: title 20, then (detail 100 + row 5 + footer 5) twice = 240;
        // the third detail needs 100 more and goes to page 2.
        for (int n = 1; n <= 3; ++n)
            t->addEmployee(n, QStringLiteral("П%1").arg(n));
        Fixture f(t->db(), 100);
        const ReportLayout layout = f.report.layout();
        QCOMPARE(layout.pageCount(), 2);
        QCOMPARE(names(layout, 0), (QStringList{QStringLiteral("title"), QStringLiteral("detail"), QStringLiteral("row"), QStringLiteral("footer"),
                                                QStringLiteral("detail"), QStringLiteral("row"), QStringLiteral("footer")}));
        QCOMPARE(names(layout, 1), (QStringList{QStringLiteral("detail"), QStringLiteral("row"), QStringLiteral("footer")}));
        QCOMPARE(layout.pages[1].bands[0].rect.top(), 10.0);
        QCOMPARE(layout.pages[1].bands[0].text(QStringLiteral("number")), QStringLiteral("3"));
        // No page numbers unless the report asks for them.
        QVERIFY(layout.pages[0].extras.isEmpty());
    }

    void aBandTallerThanAPageStandsAloneAtTheTop()
    {
        t->addEmployee(1, QStringLiteral("П1"));
        t->addEmployee(2, QStringLiteral("П2"));
        Fixture f(t->db(), 300);
        const ReportLayout layout = f.report.layout();
        // title | detail (too tall for any page) | row footer detail? each detail on its own page.
        QCOMPARE(layout.bands(QStringLiteral("detail")).size(), 2);
        for (const auto &ref : layout.bands(QStringLiteral("detail")))
            QCOMPARE(ref.band->rect.top(), 10.0);
        QVERIFY(layout.bands(QStringLiteral("detail"))[0].page != layout.bands(QStringLiteral("detail"))[1].page);
    }

    void sumsResetAfterEachGroup()
    {
        t->addEmployee(1, QStringLiteral("П1"));
        t->addEmployee(2, QStringLiteral("П2"));
        t->addEmployee(3, QStringLiteral("П3"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 1, 3);
        t->addAbsence(3, QDate(2026, 12, 2), 1, 5);
        Fixture f(t->db(), 10);
        const ReportLayout layout = f.report.layout();
        QStringList sums, rows;
        for (const auto &ref : layout.bands(QStringLiteral("footer")))
            sums << ref.band->text(QStringLiteral("sum"));
        for (const auto &ref : layout.bands(QStringLiteral("row")))
            rows << ref.band->text(QStringLiteral("hours"));
        QCOMPARE(sums, (QStringList{QStringLiteral("11"), QStringLiteral("0"), QStringLiteral("5")}));
        QCOMPARE(rows, (QStringList{QStringLiteral("8"), QStringLiteral("3"), QString(QStringLiteral("")), QStringLiteral("5")}));
        // Laid out again, the sums start from zero.
        const ReportLayout again = f.report.layout();
        QCOMPARE(again.bands(QStringLiteral("footer"))[0].band->text(QStringLiteral("sum")), QStringLiteral("11"));
    }

    void printIfEmptySwitches()
    {
        t->addEmployee(1, QStringLiteral("П1"));
        {
            Fixture f(t->db(), 10);
            f.sub->printIfEmpty = false;
            QCOMPARE(names(f.report.layout(), 0), (QStringList{QStringLiteral("title"), QStringLiteral("detail"), QStringLiteral("footer")}));
        }
        t->exec(QStringLiteral("DELETE FROM works"));
        {
            Fixture f(t->db(), 10);
            f.report.printIfEmpty = false;
            QCOMPARE(names(f.report.layout(), 0), QStringList{QStringLiteral("title")});
        }
    }

    void pageNumbersOnlyForSeveralPages()
    {
        t->addEmployee(1, QStringLiteral("П1"));
        Fixture f(t->db(), 10);
        f.report.pageNumbers = true;
        QVERIFY(f.report.layout().pages[0].extras.isEmpty());
        for (int n = 2; n <= 30; ++n)
            t->addEmployee(n, QStringLiteral("П%1").arg(n));
        const ReportLayout layout = f.report.layout();
        QVERIFY(layout.pageCount() > 1);
        QCOMPARE(layout.pages.last().extras[0].text, QStringLiteral("Сторінка %1 з %1").arg(layout.pageCount()));
    }

    void fixedBoxesKeepTheirWidth()
    {
        t->exec(QStringLiteral("INSERT INTO works (tab_N, f_rab) VALUES (1234567890, 'Х')"));
        Fixture f(t->db(), 10);
        const auto *number = f.report.layout().bands(QStringLiteral("detail"))[0].band->item(QStringLiteral("number"));
        QCOMPARE(number->rect.width(), 20.0);
        QVERIFY(number->fit);
    }

    void badExpressionsAreRefused()
    {
        Band band(BandKind::GroupFooter, QStringLiteral("b"), 5);
        QVERIFY_THROWS_EXCEPTION(zevra::Error, band.addExpression(QStringLiteral("e"), QStringLiteral("AVG(q.f)"), nullptr, {}, FontSpec{}));
        t->addEmployee(1, QStringLiteral("П1"));
        Fixture f(t->db(), 10);
        f.sum->setExpression(QStringLiteral("SUM(nothing.tabel_hour)"), f.sub->band);
        QVERIFY_THROWS_EXCEPTION(zevra::Error, f.report.layout());
        // A failed layout leaves no transaction open.
        QVERIFY(!t->db().inTransaction());
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
