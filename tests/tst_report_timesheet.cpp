// zevra-test: both-engines
// The absence timesheet as it is laid out from a real database: which bands
// print for whom, what they say and where they stand on the page.
#include "TestDatabase.h"

#include "data/QueryObject.h"
#include "dates/DateFormat.h"
#include "reportengine/ReportFormat.h"
#include "reports/repWorks1.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

using namespace zevra;
using zevra::reports::ReportLayout;
using zevra::test::TestDatabase;

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// One employee's part of the report: the detail band and what follows it.
struct EmployeeBlock
{
    QString number, surname, name, patronymic;
    QStringList rows; // "date|reason|hours"
    QString total;
    bool hasHeader = false;
};

QVector<EmployeeBlock> blocks(const ReportLayout &layout)
{
    QVector<EmployeeBlock> result;
    for (const auto &ref : layout.bands()) {
        const auto &b = *ref.band;
        if (b.name == u"DetailBand1") {
            EmployeeBlock e;
            e.number = b.text(QStringLiteral("QRDBText1"));
            e.surname = b.text(QStringLiteral("QRDBText2"));
            e.name = b.text(QStringLiteral("QRDBText3"));
            e.patronymic = b.text(QStringLiteral("QRDBText4"));
            result.push_back(e);
        } else if (!result.isEmpty() && b.name == u"GroupHeaderBand1") {
            result.back().hasHeader = true;
        } else if (!result.isEmpty() && b.name == u"QRSubDetail1") {
            result.back().rows << b.text(QStringLiteral("QRDBText5")) + u'|' + b.text(QStringLiteral("QRDBText6")) + u'|'
                                      + b.text(QStringLiteral("QRDBText7"));
        } else if (!result.isEmpty() && b.name == u"GroupFooterBand1") {
            result.back().total = b.text(QStringLiteral("QRExpr1"));
        }
    }
    return result;
}

QString sd(int y, int m, int d) { return dates::shortDate(QDate(y, m, d)); }

} // namespace

class TestReportTimesheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    ReportLayout build(const QDateTime &from, const QDateTime &to, std::optional<qint64> employee = std::nullopt)
    {
        TqrWorks1 report(t->db(), nullptr);
        report.qlDate->setCaption(reports::periodLine(from, to));
        report.openFor(from, to, employee);
        return report.layout();
    }

private Q_SLOTS:
    void initTestCase() { dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine)); }

    void init()
    {
        ZEVRA_SKIP_WITHOUT_SERVER();
        t = std::make_unique<TestDatabase>();
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
    }
    void cleanup() { t.reset(); }

    void everyEmployeeGetsHisBandsAndTotal()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"));
        // Dismissed long ago, and absent in the period all the same.
        t->addEmployee(3, QStringLiteral("Бойко"), QStringLiteral("Петро"), QStringLiteral("Іванович"), QDate(2010, 1, 1), QDate(2012, 5, 1));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);    // the first day
        t->addAbsence(1, QDate(2026, 12, 31), 2, 4);   // the last day
        t->addAbsence(1, QDate(2026, 11, 30), 1, 8);   // a day before
        t->addAbsence(1, QDate(2027, 1, 1), 1, 8);     // a day after
        t->addAbsence(3, QDate(2026, 12, 15), 2, 6);
        t->addAbsence(3, QDate(2026, 12, 15), 1, 2);   // two on one day

        const ReportLayout layout = build(day(2026, 12, 1), day(2026, 12, 31));
        QVector<EmployeeBlock> found = blocks(layout);
        QCOMPARE(found.size(), 3);
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.number.toInt() < b.number.toInt(); });

        QCOMPARE(found[0].number, QStringLiteral("1"));
        QCOMPARE(found[0].surname, QStringLiteral("Шевченко"));
        QCOMPARE(found[0].name, QStringLiteral("Тарас"));
        QCOMPARE(found[0].patronymic, QStringLiteral("Григорович"));
        QVERIFY(found[0].hasHeader);
        QStringList rows = found[0].rows;
        rows.sort();
        QCOMPARE(rows, (QStringList{sd(2026, 12, 1) + QStringLiteral("|Відпустка|8"), sd(2026, 12, 31) + QStringLiteral("|Лікарняний|4")}));
        QCOMPARE(found[0].total, QStringLiteral("12"));

        // No absence: header, one empty row, and a total of 0.
        QVERIFY(found[1].hasHeader);
        QCOMPARE(found[1].rows, QStringList{QStringLiteral("||")});
        QCOMPARE(found[1].total, QStringLiteral("0"));

        QCOMPARE(found[2].surname, QStringLiteral("Бойко"));
        QCOMPARE(found[2].rows.size(), 2);
        QVERIFY(found[2].rows.contains(sd(2026, 12, 15) + QStringLiteral("|Лікарняний|6")));
        QVERIFY(found[2].rows.contains(sd(2026, 12, 15) + QStringLiteral("|Відпустка|2")));
        QCOMPARE(found[2].total, QStringLiteral("8"));

        // The title and the period line once, at the top of the first page.
        const auto titles = layout.bands(QStringLiteral("TitleBand1"));
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles[0].page, 0);
        QCOMPARE(titles[0].band->text(QStringLiteral("QRLabel1")), QStringLiteral("Табель невиходів працівників підприємства"));
        QCOMPARE(titles[0].band->text(QStringLiteral("qlDate")), QStringLiteral("з 01.12.2026 по 31.12.2026"));
    }

    void oneWorkerOnly()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addAbsence(1, QDate(2026, 12, 2), 1, 8);
        t->addAbsence(2, QDate(2026, 12, 3), 2, 5);
        const QVector<EmployeeBlock> found = blocks(build(day(2026, 12, 1), day(2026, 12, 31), 2));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].number, QStringLiteral("2"));
        QCOMPARE(found[0].rows, QStringList{sd(2026, 12, 3) + QStringLiteral("|Лікарняний|5")});
        QCOMPARE(found[0].total, QStringLiteral("5"));
    }

    void oneWorkerThenAllFromTheSameReport()
    {
        // Printing from the preview lays the same report out again: each run
        // covers whom it was asked for, whatever the run before it covered.
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addEmployee(2, QStringLiteral("Коваленко"));
        t->addAbsence(1, QDate(2026, 12, 2), 1, 8);
        t->addAbsence(2, QDate(2026, 12, 3), 2, 5);
        TqrWorks1 report(t->db(), nullptr);
        auto numbers = [&](std::optional<qint64> employee) {
            report.openFor(day(2026, 12, 1), day(2026, 12, 31), employee);
            QStringList found;
            for (const EmployeeBlock &block : blocks(report.layout()))
                found << block.number + u'=' + block.total;
            found.sort();
            return found;
        };
        QCOMPARE(numbers(2), QStringList{QStringLiteral("2=5")});
        QCOMPARE(numbers(std::nullopt), (QStringList{QStringLiteral("1=8"), QStringLiteral("2=5")}));
        QCOMPARE(numbers(1), QStringList{QStringLiteral("1=8")});
        QCOMPARE(numbers(std::nullopt), (QStringList{QStringLiteral("1=8"), QStringLiteral("2=5")}));
    }

    void oneWorkerIsABoundNumberNotSqlText()
    {
        TqrWorks1 report(t->db(), nullptr);
        report.openFor(day(2026, 12, 1), day(2026, 12, 31), 7);
        QVERIFY(!report.qWorks->sql().join(u' ').contains(u'7'));
        QCOMPARE(report.qWorks->parameter(QStringLiteral("tab_N")).toLongLong(), 7);
    }

    void emptyWorksStillPrintsOnePage()
    {
        const ReportLayout layout = build(day(2026, 12, 1), day(2026, 12, 31));
        QCOMPARE(layout.pageCount(), 1);
        QStringList names;
        for (const auto &ref : layout.bands())
            names << ref.band->name;
        QCOMPARE(names, (QStringList{QStringLiteral("TitleBand1"), QStringLiteral("DetailBand1"), QStringLiteral("GroupHeaderBand1"),
                                     QStringLiteral("QRSubDetail1"), QStringLiteral("GroupFooterBand1")}));
        const auto &detail = *layout.bands(QStringLiteral("DetailBand1"))[0].band;
        QCOMPARE(detail.text(QStringLiteral("QRLabel2")), QStringLiteral("Таб №"));
        for (const char *field : {"QRDBText1", "QRDBText2", "QRDBText3", "QRDBText4"})
            QCOMPARE(detail.text(QString::fromLatin1(field)), QString(QStringLiteral("")));
        const auto &header = *layout.bands(QStringLiteral("GroupHeaderBand1"))[0].band;
        QCOMPARE(header.text(QStringLiteral("QRLabel3")), QStringLiteral("Дата невиходу"));
        QCOMPARE(header.text(QStringLiteral("QRLabel4")), QStringLiteral("Причина невиходу"));
        QCOMPARE(header.text(QStringLiteral("QRLabel5")), QStringLiteral("Часи"));
        const auto &footer = *layout.bands(QStringLiteral("GroupFooterBand1"))[0].band;
        QCOMPARE(footer.text(QStringLiteral("QRLabel6")), QStringLiteral("Всього"));
        QCOMPARE(footer.text(QStringLiteral("QRExpr1")), QStringLiteral("0"));
        // A one-page report carries no page number.
        QVERIFY(layout.pages[0].extras.isEmpty());
    }

    void startAfterEndFindsNothing()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addAbsence(1, QDate(2026, 12, 10), 1, 8);
        const QVector<EmployeeBlock> found = blocks(build(day(2026, 12, 31), day(2026, 12, 1)));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].rows, QStringList{QStringLiteral("||")});
        QCOMPARE(found[0].total, QStringLiteral("0"));
    }

    void absenceWithoutReasonRowIsLeftOut()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addAbsence(1, QDate(2026, 12, 10), 1, 8);
        t->addReason(3, QStringLiteral("Прогул"));
        t->addAbsence(1, QDate(2026, 12, 11), 3, 8);
        t->exec(QStringLiteral("DELETE FROM tabel WHERE tabel_id_nevih = 3"));
        t->exec(QStringLiteral("DELETE FROM reason WHERE id_nevih = 3"));
        const QVector<EmployeeBlock> found = blocks(build(day(2026, 12, 1), day(2026, 12, 31)));
        QCOMPARE(found[0].rows.size(), 1);
        QCOMPARE(found[0].total, QStringLiteral("8"));
    }

    // A reason wider than its column wraps between words onto more lines in
    // the column's own face and size, and its band grows to hold them; one
    // that fits stays on its line. Nothing is condensed.
    void longReasonsWrapInTheirColumn_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QStringList>("lines"); // empty: one line
        QTest::newRow("fits") << QStringLiteral("Лікарняний") << QStringList();
        QTest::newRow("just fits") << QStringLiteral("Щорічна відпустка") << QStringList();
        QTest::newRow("two words") << QStringLiteral("Додаткова відпустка") << QStringList{"Додаткова", "відпустка"};
        QTest::newRow("three words") << QStringLiteral("Відпустка без збереження") << QStringList{"Відпустка без", "збереження"};
        QTest::newRow("apostrophe") << QStringLiteral("Виконання держобов'язків") << QStringList{"Виконання", "держобов'язків"};
        // Broken inside the word where the face says: "*" stands for that.
        QTest::newRow("one word wider than the column") << QStringLiteral("Держобов'язкивиконання") << QStringList{"*"};
    }
    void longReasonsWrapInTheirColumn()
    {
        QFETCH(QString, reason);
        QFETCH(QStringList, lines);
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->addReason(3, reason);
        t->addAbsence(1, QDate(2026, 12, 1), 3, 8);
        const ReportLayout layout = build(day(2026, 12, 1), day(2026, 12, 31));
        const auto &row = *layout.bands(QStringLiteral("QRSubDetail1"))[0].band;
        const reports::PlacedItem *name = row.item(QStringLiteral("QRDBText6"));
        QCOMPARE(name->text, reason);
        QVERIFY(name->font == (reports::FontSpec{QStringLiteral("Arial"), 10, false}));
        QCOMPARE(name->rect.width(), 29.90);
        if (lines.isEmpty()) {
            QVERIFY(name->lines.size() <= 1);
            QCOMPARE(row.rect.height(), 6.09);
            return;
        }
        if (lines == QStringList{"*"}) {
            QCOMPARE(name->lines.size(), 2);
            QCOMPARE(name->lines.join(QString()), reason);
        } else {
            QCOMPARE(name->lines, lines);
        }
        const QFontMetricsF metrics(name->font.font());
        const double mmPerPixel = 25.4 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        for (const QString &line : name->lines)
            QVERIFY2(metrics.horizontalAdvance(line) * mmPerPixel <= name->rect.width(), qPrintable(line));
        const double pitch = metrics.height() * mmPerPixel;
        QVERIFY(qAbs(row.rect.height() - (6.09 + (name->lines.size() - 1) * pitch)) < 1e-6);
        QVERIFY(name->rect.bottom() <= row.rect.bottom());
        // The row's other texts keep their line; the footer follows the taller row.
        QCOMPARE(row.item(QStringLiteral("QRDBText7"))->rect.top(), row.rect.top() + 0.79);
        const auto &footer = *layout.bands(QStringLiteral("GroupFooterBand1"))[0].band;
        QVERIFY(qAbs(footer.rect.top() - row.rect.bottom()) < 1e-6);
    }

    // Band heights and every text's place, in millimetres from the band's corner.
    void placesAsDesigned()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        const ReportLayout layout = build(day(2026, 12, 1), day(2026, 12, 31));
        QCOMPARE(layout.paper, QSizeF(210, 297));
        QCOMPARE(layout.bandArea(), QRectF(10, 10, 190, 277));

        struct Expect { const char *band; double height; const char *item; double left, top, width; };
        const Expect expected[] = {
            {"TitleBand1", 17.73, "qlDate", 67.73, 10.58, -1},
            {"DetailBand1", 14.82, "QRLabel2", 2.12, 8.73, -1},
            {"DetailBand1", 14.82, "QRDBText1", 13.49, 8.73, 16.40},
            {"DetailBand1", 14.82, "QRDBText2", 31.75, 9.00, 23.55},
            {"DetailBand1", 14.82, "QRDBText3", 57.15, 9.00, 21.43},
            {"DetailBand1", 14.82, "QRDBText4", 80.96, 9.00, 25.40},
            {"GroupHeaderBand1", 7.41, "QRLabel3", 14.82, 2.12, -1},
            {"GroupHeaderBand1", 7.41, "QRLabel4", 40.22, 2.12, -1},
            {"GroupHeaderBand1", 7.41, "QRLabel5", 71.97, 2.12, -1},
            {"QRSubDetail1", 6.09, "QRDBText5", 14.82, 0.79, 23.55},
            {"QRSubDetail1", 6.09, "QRDBText6", 40.22, 0.79, 29.90},
            {"QRSubDetail1", 6.09, "QRDBText7", 71.97, 0.79, 8.73},
            {"GroupFooterBand1", 7.67, "QRLabel6", 48.68, 2.12, -1},
            {"GroupFooterBand1", 7.67, "QRExpr1", 71.97, 2.12, 8.73},
        };
        for (const Expect &e : expected) {
            const auto refs = layout.bands(QString::fromLatin1(e.band));
            QVERIFY2(!refs.isEmpty(), e.band);
            const auto &band = *refs[0].band;
            QCOMPARE(band.rect.height(), e.height);
            const auto *item = band.item(QString::fromLatin1(e.item));
            QVERIFY2(item, e.item);
            QVERIFY2(qAbs(item->rect.left() - band.rect.left() - e.left) < 1e-6, e.item);
            QVERIFY2(qAbs(item->rect.top() - band.rect.top() - e.top) < 1e-6, e.item);
            if (e.width > 0)
                QVERIFY2(qAbs(item->rect.width() - e.width) < 1e-6, e.item);
        }
        // The title centred on its box, on one line, Book Antiqua bold 16 pt.
        const auto &title = *layout.bands(QStringLiteral("TitleBand1"))[0].band;
        const auto *label = title.item(QStringLiteral("QRLabel1"));
        QVERIFY(qAbs(label->rect.center().x() - title.rect.left() - (27.52 + 128.59 / 2)) < 1e-6);
        QCOMPARE(label->font.family, QStringLiteral("Book Antiqua"));
        QCOMPARE(label->font.pointSize, 16.0);
        QVERIFY(label->font.bold);
        QCOMPARE(title.item(QStringLiteral("qlDate"))->font.pointSize, 12.0);
        // Name fields bold, hours and total right-aligned, the total bold.
        const auto &detail = *layout.bands(QStringLiteral("DetailBand1"))[0].band;
        QVERIFY(detail.item(QStringLiteral("QRDBText2"))->font.bold);
        QVERIFY(!detail.item(QStringLiteral("QRLabel2"))->font.bold);
        QCOMPARE(detail.item(QStringLiteral("QRLabel2"))->font.pointSize, 10.0);
        const auto &row = *layout.bands(QStringLiteral("QRSubDetail1"))[0].band;
        QVERIFY(row.item(QStringLiteral("QRDBText7"))->alignment & Qt::AlignRight);
        const auto &footer = *layout.bands(QStringLiteral("GroupFooterBand1"))[0].band;
        QVERIFY(footer.item(QStringLiteral("QRExpr1"))->alignment & Qt::AlignRight);
        QVERIFY(footer.item(QStringLiteral("QRExpr1"))->font.bold);
        QVERIFY(footer.item(QStringLiteral("QRLabel6"))->font.bold);
        // The lines: along the detail's bottom edge, under the headings, over the total.
        const auto *frame = detail.item(QStringLiteral("frame"));
        QVERIFY(frame);
        QCOMPARE(frame->line.y1(), detail.rect.bottom());
        const auto &header = *layout.bands(QStringLiteral("GroupHeaderBand1"))[0].band;
        const auto *under = header.item(QStringLiteral("QRShape1"));
        QVERIFY(qAbs(under->line.y1() - header.rect.top() - 6.48) < 1e-6);
        QVERIFY(qAbs(under->line.x1() - header.rect.left() - 10.58) < 1e-6);
        QVERIFY(qAbs(under->line.x2() - header.rect.left() - 87.04) < 0.011);
        const auto *over = footer.item(QStringLiteral("QRShape2"));
        QVERIFY(qAbs(over->line.y1() - footer.rect.top() - 0.93) < 1e-6);
        // The bands follow each other down the page from the top margin.
        double y = 10;
        for (const auto &ref : layout.bands()) {
            QVERIFY(qAbs(ref.band->rect.top() - y) < 1e-6);
            y += ref.band->rect.height();
        }
    }

    void datesWithATimeOfDayShowIt()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"));
        t->exec(QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (1, ?, 1, 3)"),
                {QStringLiteral("2026-12-05 10:30:00")});
        const QVector<EmployeeBlock> found = blocks(build(day(2026, 12, 1), day(2026, 12, 31)));
        QCOMPARE(found[0].rows, QStringList{sd(2026, 12, 5) + QStringLiteral(" 10:30:00|Відпустка|3")});
    }

    void longReportFlowsOverPagesInOrder()
    {
        for (int n = 1; n <= 60; ++n) {
            t->addEmployee(n, QStringLiteral("Працівник%1").arg(n));
            for (int k = 0; k < n % 5; ++k)
                t->addAbsence(n, QDate(2026, 12, 1 + k), 1 + k % 2, 1 + k);
        }
        const ReportLayout layout = build(day(2026, 12, 1), day(2026, 12, 31));
        QVERIFY(layout.pageCount() > 3);
        const QRectF area = layout.bandArea();
        QSet<int> numbers;
        int lastNumber = 0;
        for (int p = 0; p < layout.pageCount(); ++p) {
            double y = area.top();
            for (const auto &band : layout.pages[p].bands) {
                // Whole bands only, one after the other, inside the band area.
                QVERIFY(qAbs(band.rect.top() - y) < 1e-6);
                QVERIFY(band.rect.bottom() <= area.bottom() + 1e-6);
                for (const auto &item : band.items)
                    QVERIFY(item.rect.bottom() <= band.rect.bottom() + 1e-6);
                y = band.rect.bottom();
                if (band.name == u"DetailBand1") {
                    const int number = band.text(QStringLiteral("QRDBText1")).toInt();
                    QVERIFY(number > lastNumber); // SQLite and PostgreSQL both give these in key order
                    lastNumber = number;
                    numbers.insert(number);
                }
            }
            // Every page but the last is full: the next band would not have fitted.
            if (p + 1 < layout.pageCount()) {
                const double next = layout.pages[p + 1].bands.first().rect.height();
                QVERIFY(y + next > area.bottom());
            }
            // "Сторінка N з M" in the bottom margin, below the bands.
            QCOMPARE(layout.pages[p].extras.size(), 1);
            const auto &number = layout.pages[p].extras[0];
            QCOMPARE(number.text, QStringLiteral("Сторінка %1 з %2").arg(p + 1).arg(layout.pageCount()));
            QVERIFY(number.rect.top() >= area.bottom());
            QVERIFY(number.rect.bottom() <= layout.paper.height());
            QVERIFY(number.font.pointSize < 10);
        }
        QCOMPARE(numbers.size(), 60);
        // Each employee's total is the sum of its own rows only.
        for (const EmployeeBlock &e : blocks(layout)) {
            int sum = 0;
            for (const QString &row : e.rows)
                sum += row.section(u'|', 2).toInt();
            QCOMPARE(e.total, QString::number(sum));
        }
    }

    void printingReadsTheDataAgain()
    {
        t->addEmployee(1, QStringLiteral("Шевченко"));
        TqrWorks1 report(t->db(), nullptr);
        report.openFor(day(2026, 12, 1), day(2026, 12, 31));
        QCOMPARE(blocks(report.layout())[0].total, QStringLiteral("0"));
        t->addAbsence(1, QDate(2026, 12, 3), 1, 7);
        // The preview's first pages use the data as opened; printing builds it anew.
        QCOMPARE(blocks(report.layout())[0].total, QStringLiteral("7"));
    }
};

QTEST_MAIN(TestReportTimesheet)
#include "tst_report_timesheet.moc"
