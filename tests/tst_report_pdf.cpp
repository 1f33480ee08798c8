// The reports as `zevra report` writes them without a display: the PDF,
// turned into an image by pdftoppm, has ink where the layout places the
// texts and lines and nowhere else; the chart page shows a solid 3D pie, its
// marks and its legend. Bad command lines are refused and leave no file.
#include "TestDatabase.h"
#include "ZevraProgram.h"

#include "dates/DateFormat.h"
#include "gui/Fonts.h"
#include "reports/PieChartGeometry.h"
#include "reportengine/ReportFormat.h"
#include "reports/rAnaliz.h"
#include "reports/repWorks1.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace zevra;
using zevra::test::displayVariables;
using zevra::test::ProgramRun;
using zevra::test::runZevra;
using zevra::test::TestDatabase;

namespace {

constexpr int dpi = 100;
constexpr double pxPerMm = dpi / 25.4;

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

bool dark(QRgb p) { return qGray(p) < 160; }

int inkIn(const QImage &image, const QRectF &mm)
{
    const QRect px = QRectF(mm.left() * pxPerMm, mm.top() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm).toAlignedRect()
                         .intersected(image.rect());
    int count = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            count += dark(image.pixel(x, y));
    return count;
}

// The ink's bounding box inside a region, in mm.
QRectF inkBox(const QImage &image, const QRectF &mm)
{
    const QRect px = QRectF(mm.left() * pxPerMm, mm.top() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm).toAlignedRect()
                         .intersected(image.rect());
    int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (dark(image.pixel(x, y))) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
    if (r < 0)
        return {};
    return QRectF(l / pxPerMm, t / pxPerMm, (r - l + 1) / pxPerMm, (b - t + 1) / pxPerMm);
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> t;

    // The command line on the test's database, as on a server: no display,
    // and no platform chosen for it.
    ProgramRun zevra(const QStringList &args)
    {
        return runZevra(QStringList{QStringLiteral("--database"), t->location()} + args, {t->dir(), {}, displayVariables()});
    }

    QImage rasterise(const QString &pdf, int page = 1)
    {
        const QString prefix = t->dir() + QStringLiteral("/page");
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-f"),
                                             QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return {};
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase()
    {
        dates::setAppLocale(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
            QSKIP("pdftoppm is missing: scripts/install-deps.sh installs poppler-utils");
    }

    void init()
    {
        t = std::make_unique<TestDatabase>(TestDatabase::Engine::Sqlite);
        t->addEmployee(1, QStringLiteral("Шевченко"), QStringLiteral("Тарас"), QStringLiteral("Григорович"));
        t->addEmployee(2, QStringLiteral("Коваленко"), QStringLiteral("Олена"), QStringLiteral("Іванівна"));
        t->addReason(1, QStringLiteral("Відпустка"));
        t->addReason(2, QStringLiteral("Лікарняний"));
        t->addReason(3, QStringLiteral("Прогул"));
        t->addAbsence(1, QDate(2026, 12, 1), 1, 8);
        t->addAbsence(1, QDate(2026, 12, 2), 2, 8);
        t->addAbsence(1, QDate(2026, 12, 18), 3, 4);
        t->addAbsence(2, QDate(2026, 12, 31), 2, 6);
    }
    void cleanup() { t.reset(); }

    void timesheetInkWhereTheLayoutSays()
    {
        const QString pdf = t->dir() + QStringLiteral("/табель.pdf");
        const ProgramRun r = zevra({QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), QStringLiteral("2026-12-01"),
                                QStringLiteral("--to"), QStringLiteral("2026-12-31"), QStringLiteral("--output"), pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QStringLiteral("сторінок: 1")), qPrintable(r.out));
        const QImage image = rasterise(pdf);
        QVERIFY(!image.isNull());
        // A4 portrait.
        QVERIFY(qAbs(image.width() - 210 * pxPerMm) <= 1);
        QVERIFY(qAbs(image.height() - 297 * pxPerMm) <= 1);

        TqrWorks1 report(t->db(), nullptr);
        report.qlDate->setCaption(reports::periodLine(day(2026, 12, 1), day(2026, 12, 31)));
        report.openFor(day(2026, 12, 1), day(2026, 12, 31));
        const reports::ReportLayout layout = report.layout();
        QCOMPARE(layout.pageCount(), 1);

        // Every text and line has ink in its box...
        QVector<QRectF> inked;
        for (const auto &band : layout.pages[0].bands)
            for (const auto &item : band.items) {
                if (item.kind == reports::PlacedItem::Kind::Text && item.text.isEmpty())
                    continue;
                const QRectF box = item.kind == reports::PlacedItem::Kind::Line ? item.rect.adjusted(0, -0.4, 0, 0.4)
                                                                                 : item.rect.adjusted(-0.3, -0.3, 0.3, 0.5);
                QVERIFY2(inkIn(image, box) > 0, qPrintable(band.name + u'.' + item.name));
                inked << box.adjusted(-1.2, -0.8, 1.2, 0.8);
            }
        // ...and there is none anywhere else.
        const QRect page = image.rect();
        int stray = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (dark(image.pixel(x, y))) {
                    const QPointF mm(x / pxPerMm, y / pxPerMm);
                    if (std::none_of(inked.begin(), inked.end(), [&](const QRectF &r) { return r.contains(mm); }))
                        ++stray;
                }
        QCOMPARE(stray, 0);

        // The title is centred on its box; the period line starts at 67.73 mm.
        const QRectF title = inkBox(image, QRectF(10, 10 + 1.5, 190, 8));
        QVERIFY2(qAbs(title.center().x() - (10 + 27.52 + 128.59 / 2)) < 1.0, qPrintable(QString::number(title.center().x())));
        const QRectF period = inkBox(image, QRectF(10, 10 + 10.58, 190, 6));
        QVERIFY2(qAbs(period.left() - (10 + 67.73)) < 0.8, qPrintable(QString::number(period.left())));
        // The first employee's total, right-aligned at 71.97 + 8.73 mm, in the footer after his three rows.
        const double footerTop = 10 + 17.73 + 14.82 + 7.41 + 3 * 6.09;
        const QRectF total = inkBox(image, QRectF(10 + 60, footerTop + 1.5, 30, 5));
        QVERIFY2(qAbs(total.right() - (10 + 71.97 + 8.73)) < 0.8, qPrintable(QString::number(total.right())));
        const QRectF vsogo = inkBox(image, QRectF(10 + 40, footerTop + 1.5, 20, 5));
        QVERIFY2(qAbs(vsogo.left() - (10 + 48.68)) < 0.8, qPrintable(QString::number(vsogo.left())));
        // The detail band's bottom line runs across the band.
        const QRectF frame = inkBox(image, QRectF(5, 10 + 17.73 + 14.82 - 0.5, 200, 1));
        QVERIFY(frame.left() < 10.5 && frame.right() > 199.5);
    }

    void oneEmployeeAndSeveralPages()
    {
        for (int n = 3; n <= 40; ++n)
            t->addEmployee(n, QStringLiteral("Працівник%1").arg(n));
        const QString pdf = t->dir() + QStringLiteral("/all.pdf");
        ProgramRun r = zevra({QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), QStringLiteral("2026-12-01"),
                          QStringLiteral("--to"), QStringLiteral("2026-12-31"), QStringLiteral("--output"), pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const int pages = r.out.section(QStringLiteral("сторінок: "), 1).section(u')', 0, 0).toInt();
        QVERIFY(pages >= 4);
        // The page number stands small in the bottom margin, under the bands.
        const QImage last = rasterise(pdf, pages);
        QVERIFY(inkIn(last, QRectF(80, 287, 50, 8)) > 0);
        QCOMPARE(inkIn(last, QRectF(0, 0, 210, 10)), 0);

        const QString one = t->dir() + QStringLiteral("/one.pdf");
        r = zevra({QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), QStringLiteral("2026-12-01"),
                   QStringLiteral("--to"), QStringLiteral("2026-12-31"), QStringLiteral("--employee"), QStringLiteral("2"),
                   QStringLiteral("--output"), one});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("сторінок: 1")));
        const QImage image = rasterise(one);
        // One employee block: nothing below his footer, and no page number.
        const double end = 10 + 17.73 + 14.82 + 7.41 + 6.09 + 7.67;
        QVERIFY(inkIn(image, QRectF(0, 10 + 17.73, 210, end - 10 - 17.73)) > 0);
        QCOMPARE(inkIn(image, QRectF(0, end + 0.5, 210, 297 - end - 0.5)), 0);
    }

    void chartPageShowsASolidPie()
    {
        QTemporaryDir dir;
        QVERIFY(runZevra({QStringLiteral("init"), QStringLiteral("--demo")}, {dir.path()}).code == 0);
        const QString demo = dir.filePath(QStringLiteral("base.db"));
        const QString pdf = t->dir() + QStringLiteral("/chart.pdf");
        const QDate today = QDate::currentDate();
        const ProgramRun chart = runZevra({QStringLiteral("--database"), demo, QStringLiteral("report"), QStringLiteral("chart"), QStringLiteral("--from"),
                                           today.addYears(-1).toString(Qt::ISODate), QStringLiteral("--to"), today.toString(Qt::ISODate),
                                           QStringLiteral("--output"), pdf},
                                          {{}, {}, displayVariables()});
        QVERIFY2(chart.code == 0, qPrintable(chart.err));
        const QImage image = rasterise(pdf);
        QVERIFY(!image.isNull());

        const QRectF box(12.70, 31.75, 186.53, 133.61);
        auto count = [&](const QRectF &mm, auto &&test) {
            const QRect px = QRectF(mm.left() * pxPerMm, mm.top() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm).toAlignedRect();
            int n = 0;
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    n += test(QColor(image.pixel(x, y)));
            return n;
        };
        auto near = [](const QColor &a, const QColor &b, int tolerance) {
            return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance && qAbs(a.blue() - b.blue()) <= tolerance;
        };
        // The title in blue at the top of the box.
        QVERIFY(count(QRectF(box.left(), box.top(), box.width(), 10), [&](const QColor &c) { return c.blue() > 150 && c.red() < 90 && c.green() < 90; }) > 20);
        // Red, green and yellow tops, each with a darker side: a solid.
        for (const QColor &colour : {QColor(Qt::red), QColor(0, 0x80, 0), QColor(Qt::yellow)}) {
            const int top = count(box, [&](const QColor &c) { return near(c, colour, 12); });
            QVERIFY2(top > 200, qPrintable(colour.name()));
        }
        const int shaded = count(box, [&](const QColor &c) {
            return c.red() > 50 && c.red() < 215 && c.green() < 30 && c.blue() < 30; // red in shadow
        });
        QVERIFY(shaded > 50);
        // Marks on their pale background, the legend's white frame at the right.
        QVERIFY(count(box, [&](const QColor &c) { return near(c, QColor(0xFF, 0xFF, 0xE1), 4); }) > 300);
        const QRectF right(box.left() + box.width() * 0.7, box.top(), box.width() * 0.3, box.height());
        QVERIFY(count(right, [&](const QColor &c) { return qGray(c.rgb()) < 100; }) > 200);
        // The page's own title above the box, nothing below it.
        QVERIFY(inkIn(image, QRectF(10, 10, 190, 20)) > 0);
        QCOMPARE(inkIn(image, QRectF(0, box.bottom() + 1, 210, 297 - box.bottom() - 1)), 0);
    }

    // The demo's reports made without a display embed the faces the program
    // depends on and no other, whatever else the machine has: the titles in
    // P052, as the windows draw them.
    void demoPdfsEmbedOnlyTheDependedFaces_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("months");
        QTest::addColumn<bool>("titleInP052");
        QTest::newRow("month's timesheet") << QStringLiteral("timesheet") << 1 << true;
        QTest::newRow("year's chart") << QStringLiteral("chart") << 12 << false;
        QTest::newRow("year's totals") << QStringLiteral("totals") << 12 << true;
    }
    void demoPdfsEmbedOnlyTheDependedFaces()
    {
        QFETCH(QString, kind);
        QFETCH(int, months);
        QFETCH(bool, titleInP052);
        if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
            QSKIP("pdffonts is missing: scripts/install-deps.sh installs poppler-utils");
        QTemporaryDir dir;
        QVERIFY(runZevra({QStringLiteral("init"), QStringLiteral("--demo")}, {dir.path()}).code == 0);
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        const QDate to(lastMonth.year(), lastMonth.month(), lastMonth.daysInMonth());
        const QString pdf = dir.filePath(kind + QStringLiteral(".pdf"));
        const ProgramRun made = runZevra({QStringLiteral("--database"), dir.filePath(QStringLiteral("base.db")), QStringLiteral("report"), kind,
                                          QStringLiteral("--from"), to.addDays(1).addMonths(-months).toString(Qt::ISODate), QStringLiteral("--to"),
                                          to.toString(Qt::ISODate), QStringLiteral("--output"), pdf},
                                         {{}, {}, displayVariables()});
        QVERIFY2(made.code == 0, qPrintable(made.err));

        QProcess fonts;
        fonts.start(QStringLiteral("pdffonts"), {pdf});
        QVERIFY(fonts.waitForFinished(30000) && fonts.exitCode() == 0);
        QStringList allowed;
        for (const QString &face : gui::dependedFaces())
            allowed << QString(face).remove(u' ');
        // Below its two heading lines, one font a line: its name (a subset's
        // tag before '+'), type, encoding, embedded...
        const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        bool p052 = false;
        for (const QString &line : lines) {
            const QString name = line.section(u' ', 0, 0).section(u'+', -1);
            const QString family = name.section(u'-', 0, 0);
            QVERIFY2(allowed.contains(family), qPrintable(line));
            QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(QStringLiteral("not embedded: ") + line));
            p052 = p052 || name == QStringLiteral("P052-Bold");
        }
        if (titleInP052)
            QVERIFY2(p052, qPrintable(lines.join(u'\n')));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QString from = QStringLiteral("2026-12-01"), to = QStringLiteral("2026-12-31");
        QTest::newRow("no kind") << QStringList{QStringLiteral("report"), QStringLiteral("--from"), from, QStringLiteral("--to"), to,
                                                QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                 << QStringLiteral("timesheet|chart");
        QTest::newRow("unknown kind") << QStringList{QStringLiteral("report"), QStringLiteral("summary"), QStringLiteral("--from"), from,
                                                     QStringLiteral("--to"), to, QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                      << QStringLiteral("timesheet|chart");
        QTest::newRow("no from") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--to"), to,
                                                QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                 << QStringLiteral("--from");
        QTest::newRow("local date form") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"),
                                                        QStringLiteral("01.12.2026"), QStringLiteral("--to"), to, QStringLiteral("--output"),
                                                        QStringLiteral("x.pdf")}
                                         << QStringLiteral("РРРР-ММ-ДД");
        QTest::newRow("no such day") << QStringList{QStringLiteral("report"), QStringLiteral("chart"), QStringLiteral("--from"), from,
                                                    QStringLiteral("--to"), QStringLiteral("2026-02-30"), QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                     << QStringLiteral("2026-02-30");
        QTest::newRow("no output") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), from,
                                                  QStringLiteral("--to"), to}
                                   << QStringLiteral("--output");
        QTest::newRow("employee for the chart") << QStringList{QStringLiteral("report"), QStringLiteral("chart"), QStringLiteral("--from"), from,
                                                               QStringLiteral("--to"), to, QStringLiteral("--employee"), QStringLiteral("1"),
                                                               QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                                << QStringLiteral("всіх працівників");
        QTest::newRow("employee not a number") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), from,
                                                              QStringLiteral("--to"), to, QStringLiteral("--employee"), QStringLiteral("1; DROP TABLE works"),
                                                              QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                               << QStringLiteral("табельним номером");
        QTest::newRow("no such employee") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), from,
                                                         QStringLiteral("--to"), to, QStringLiteral("--employee"), QStringLiteral("99"),
                                                         QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                          << QStringLiteral("99");
        QTest::newRow("folder not there") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), from,
                                                         QStringLiteral("--to"), to, QStringLiteral("--output"), QStringLiteral("немає/x.pdf")}
                                          << QStringLiteral("немає/x.pdf");
        QTest::newRow("option of another verb") << QStringList{QStringLiteral("report"), QStringLiteral("timesheet"), QStringLiteral("--from"), from,
                                                               QStringLiteral("--to"), to, QStringLiteral("--employees"), QStringLiteral("5"),
                                                               QStringLiteral("--output"), QStringLiteral("x.pdf")}
                                                << QStringLiteral("--employees");
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const ProgramRun r = zevra(args);
        QVERIFY(r.code != 0);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(t->dir() + QStringLiteral("/x.pdf")));
        QCOMPARE(t->scalar(QStringLiteral("SELECT count(*) FROM works")).toInt(), 2);
    }

    void missingDatabaseIsRefused()
    {
        const ProgramRun r = runZevra({QStringLiteral("--database"), QStringLiteral("none.db"), QStringLiteral("report"), QStringLiteral("chart"),
                                       QStringLiteral("--from"), QStringLiteral("2026-12-01"), QStringLiteral("--to"), QStringLiteral("2026-12-31"),
                                       QStringLiteral("--output"), QStringLiteral("c.pdf")},
                                      {t->dir()});
        QVERIFY(r.code != 0);
        QVERIFY(r.err.contains(QStringLiteral("none.db")));
        QVERIFY(!QFile::exists(t->dir() + QStringLiteral("/c.pdf")));
        QVERIFY(!QFile::exists(t->dir() + QStringLiteral("/none.db")));
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
