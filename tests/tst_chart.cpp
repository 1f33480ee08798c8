// The analysis chart computed apart from drawing: slices, angles, shares,
// mark texts, colours, legend lines, and where the marks go.
#include "reports/PieChart.h"
#include "reports/PieChartGeometry.h"
#include "reportengine/ReportFormat.h"

#include "PieClearance.h"

#include <QtTest>

using namespace zevra::reports;

using Rows = QVector<std::pair<QString, double>>;
// The macro takes one argument, so a type with a comma in its template list has to go in under an
// alias. Registering it lets a whole row list travel as one value in a data column.
Q_DECLARE_METATYPE(Rows)

class TestChart : public QObject
{
    Q_OBJECT

    const QLocale uk{QLocale::Ukrainian, QLocale::Ukraine};
    const QLocale en{QLocale::English, QLocale::UnitedStates};

private Q_SLOTS:
    // The empty list goes through setRows instead of being left out, so both setRows and compute
    // are run with no rows. Only the title keeps a place; the pie, marks and legend must all be
    // absent.
    void noSliceDrawsNothingButTheTitle()
    {
        PieChart chart;
        chart.title = QStringLiteral("Аналіз невиходів по кількості часів");
        chart.setRows({}, uk);
        QVERIFY(chart.slices.isEmpty());
        QVERIFY(chart.legendLines().isEmpty());
        const PieChartGeometry g = PieChartGeometry::compute(chart);
        QVERIFY(!g.hasPie);
        QVERIFY(g.marks.isEmpty());
        QVERIFY(g.legend.isEmpty());
        // A rectangle counts as empty when it has no area, so this holds wherever the frame is
        // placed.
        QVERIFY(g.legendFrame.isEmpty());
        QVERIFY(g.titleRect.top() >= 0 && g.titleRect.height() > 0);
        // pixelSize() returns -1 for a font sized in points, so this also requires the title font
        // to be set in pixels.
        QCOMPARE(g.titleFont.pixelSize(), 19);
        QCOMPARE(chart.titleColor, QColor(Qt::blue));
        QCOMPARE(g.canvas, QSizeF(705, 505));
    }

    // A single row takes the whole total: 40 of 40 is 100 % and 360 degrees. The mark puts the
    // label before the share, while the legend puts the hours before the label.
    void oneReasonIsAFullCircle()
    {
        PieChart chart;
        chart.setRows({{QStringLiteral("Лікарняний"), 40}}, uk);
        QCOMPARE(chart.slices.size(), 1);
        // QCOMPARE allows doubles a small relative error, which shrinks to nothing at zero, so the
        // first slice must start at exactly 0.
        QCOMPARE(chart.slices[0].startAngle, 0.0);
        QCOMPARE(chart.slices[0].sweepAngle, 360.0);
        QCOMPARE(chart.slices[0].markText, QStringLiteral("Лікарняний 100 %"));
        QCOMPARE(chart.slices[0].legendText, QStringLiteral("40 Лікарняний"));
        QCOMPARE(chart.slices[0].color, QColor(0xFF, 0, 0));
    }

    // Each slice starts where the one before it ends. With a total of 4, the rows 1, 2, 1 sweep
    // 90, 180 and 90 degrees and so start at 0, 90 and 270.
    void slicesFollowTheRows()
    {
        PieChart chart;
        // The largest row stands in the middle, so sorting by size in either direction would
        // change the order and fail the checks below.
        chart.setRows({{QStringLiteral("Прогул"), 1}, {QStringLiteral("Відпустка"), 2}, {QStringLiteral("Лікарняний"), 1}}, uk);
        QCOMPARE(chart.markTexts(), (QStringList{QStringLiteral("Прогул 25 %"), QStringLiteral("Відпустка 50 %"), QStringLiteral("Лікарняний 25 %")}));
        QCOMPARE(chart.slices[0].startAngle, 0.0);
        QCOMPARE(chart.slices[0].sweepAngle, 90.0);
        QCOMPARE(chart.slices[1].startAngle, 90.0);
        QCOMPARE(chart.slices[1].sweepAngle, 180.0);
        QCOMPARE(chart.slices[2].startAngle, 270.0);
        QCOMPARE(chart.slices[2].sweepAngle, 90.0);
        QCOMPARE(chart.total(), 4.0);
    }

    void sixteenColoursThenAgain()
    {
        Rows rows;
        // Seventeen rows are one more than the sixteen expected colours, so the last slice has to
        // go back to the first colour.
        for (int i = 0; i < 17; ++i)
            rows.push_back({QStringLiteral("Причина %1").arg(i + 1), double(i + 1)});
        PieChart chart;
        chart.setRows(rows, uk);
        const QList<QColor> expected{Qt::red, QColor(0, 0x80, 0), Qt::yellow, Qt::blue, Qt::white, QColor(0x80, 0x80, 0x80),
                                     Qt::magenta, QColor(0, 0x80, 0x80), QColor(0, 0, 0x80), QColor(0x80, 0, 0), QColor(0, 0xFF, 0),
                                     QColor(0x80, 0x80, 0), QColor(0x80, 0, 0x80), QColor(0xC0, 0xC0, 0xC0), Qt::cyan, Qt::black};
        for (int i = 0; i < 16; ++i)
            QCOMPARE(chart.slices[i].color, expected[i]);
        QCOMPARE(chart.slices[16].color, chart.slices[0].color);
        double sum = 0;
        for (const PieSlice &s : chart.slices)
            sum += s.sweepAngle;
        // The rows add up to 153, so the first sweep is 360/153, about 2.353 degrees. Such
        // fractions are not exact in binary, hence a tolerance on the sum.
        QVERIFY(qAbs(sum - 360) < 1e-9);
        QCOMPARE(chart.legendLines().size(), 17);
    }

    // Each row streams its values in the order and with the types of the columns added first:
    // locale name, rows, marks, legend. A new column needs a value in every row.
    void numberPatterns_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QStringList>("legend");
        // 1 of 3 is 33.333... and 2 of 3 is 66.666..., rounded to two decimals as 33,33 and 66,67.
        // The locale decides the decimal sign.
        QTest::newRow("thirds, Ukrainian comma")
            << QStringLiteral("uk_UA") << Rows{{QStringLiteral("А"), 1}, {QStringLiteral("Б"), 2}}
            << QStringList{QStringLiteral("А 33,33 %"), QStringLiteral("Б 66,67 %")} << QStringList{QStringLiteral("1 А"), QStringLiteral("2 Б")};
        QTest::newRow("thirds, English point")
            << QStringLiteral("en_US") << Rows{{QStringLiteral("А"), 1}, {QStringLiteral("Б"), 2}}
            << QStringList{QStringLiteral("А 33.33 %"), QStringLiteral("Б 66.67 %")} << QStringList{QStringLiteral("1 А"), QStringLiteral("2 Б")};
        QTest::newRow("one decimal, no trailing zero")
            << QStringLiteral("uk_UA") << Rows{{QStringLiteral("А"), 1}, {QStringLiteral("Б"), 9}}
            << QStringList{QStringLiteral("А 10 %"), QStringLiteral("Б 90 %")} << QStringList{QStringLiteral("1 А"), QStringLiteral("9 Б")};
        QTest::newRow("thousands grouped in the legend")
            << QStringLiteral("uk_UA") << Rows{{QStringLiteral("А"), 1288}, {QStringLiteral("Б"), 712}}
            << QStringList{QStringLiteral("А 64,4 %"), QStringLiteral("Б 35,6 %")}
            << QStringList{QStringLiteral("1\u00A0288 А"), QStringLiteral("712 Б")};
        QTest::newRow("grouping in English")
            << QStringLiteral("en_US") << Rows{{QStringLiteral("А"), 12345.5}}
            << QStringList{QStringLiteral("А 100 %")} << QStringList{QStringLiteral("12,345.5 А")};
        // The mark falls back to the hours, 3, followed by the share 3/4. The legend has no
        // fallback: it keeps its separating space, so the expected text ends in a blank.
        QTest::newRow("empty label shows the hours")
            << QStringLiteral("uk_UA") << Rows{{QString(), 3}, {QStringLiteral("Б"), 1}}
            << QStringList{QStringLiteral("3 75 %"), QStringLiteral("Б 25 %")} << QStringList{QStringLiteral("3 "), QStringLiteral("1 Б")};
        // With a total of 0 the share would be 0/0. The rule is 100 % for every row, so the shares
        // here do not add up to 100.
        QTest::newRow("no hours at all: every share 100")
            << QStringLiteral("uk_UA") << Rows{{QStringLiteral("А"), 0}, {QStringLiteral("Б"), 0}}
            << QStringList{QStringLiteral("А 100 %"), QStringLiteral("Б 100 %")} << QStringList{QStringLiteral("0 А"), QStringLiteral("0 Б")};
        // 1 of 100000 is 0.001 %, which rounds to 0, and the other share, 99.999 %, rounds up to
        // 100. The tiny row still keeps its mark and its legend line.
        QTest::newRow("tiny share rounds to zero")
            << QStringLiteral("uk_UA") << Rows{{QStringLiteral("А"), 1}, {QStringLiteral("Б"), 99999}}
            << QStringList{QStringLiteral("А 0 %"), QStringLiteral("Б 100 %")} << QStringList{QStringLiteral("1 А"), QStringLiteral("99\u00A0999 Б")};
    }
    void numberPatterns()
    {
        // QFETCH finds a column by the variable's name and type, so both must match the addColumn
        // calls above.
        QFETCH(QString, locale);
        QFETCH(Rows, rows);
        QFETCH(QStringList, marks);
        QFETCH(QStringList, legend);
        PieChart chart;
        chart.setRows(rows, QLocale(locale));
        QCOMPARE(chart.markTexts(), marks);
        QCOMPARE(chart.legendLines(), legend);
    }

    void geometryOfThePie()
    {
        PieChart chart;
        chart.setRows({{QStringLiteral("Відпустка"), 30}, {QStringLiteral("Лікарняний"), 20}, {QStringLiteral("Прогул"), 10}}, uk);
        const PieChartGeometry g = PieChartGeometry::compute(chart);
        QVERIFY(g.hasPie);
        // Seen from 45° above: an ellipse, and a side 20 % deep.
        QVERIFY(qAbs(g.ry / g.rx - std::sin(M_PI / 4)) < 1e-9);
        // The depth is only bounded here, not measured: the pie must have a visible side,
        // shallower than its vertical radius.
        QVERIFY(g.depth > 0 && g.depth < g.ry);
        // The legend at the right, one line per slice in row order; the pie to its left.
        QCOMPARE(g.legend.size(), 3);
        QVERIFY(g.legendFrame.right() <= g.canvas.width());
        // The centre plus the horizontal radius is the rightmost point of the ellipse, which must
        // stop short of the legend frame.
        QVERIFY(g.centre.x() + g.rx < g.legendFrame.left());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(g.legend[i].text, chart.slices[i].legendText);
            QVERIFY(g.legend[i].colorBox.right() < g.legend[i].textRect.left());
            if (i > 0)
                QVERIFY(g.legend[i].textRect.top() > g.legend[i - 1].textRect.top());
        }
        // Each mark joined to its slice's rim by a 20 px line first.
        QCOMPARE(g.marks.size(), 3);
        for (const auto &m : g.marks) {
            // A failed QVERIFY leaves the test function, so the two points read next are known to
            // exist.
            QVERIFY(m.connector.size() >= 2);
            QVERIFY(qAbs(QLineF(m.connector[0], m.connector[1]).length() - 20) < 1e-6);
            // The whole mark must lie on the canvas, not just its corner, and it must also keep
            // off the legend.
            QVERIFY(QRectF(QPointF(0, 0), g.canvas).contains(m.rect));
            QVERIFY(!m.rect.intersects(g.legendFrame));
        }
    }

    // Whatever the reasons, no mark covers the pie or another mark, and the
    // pie fills the room they leave.
    void marksClearOfThePieAndEachOther_data()
    {
        QTest::addColumn<Rows>("rows");
        const QStringList names{QStringLiteral("Щорічна відпустка"), QStringLiteral("Лікарняний"), QStringLiteral("Відрядження"),
                                QStringLiteral("Навчальна відпустка"), QStringLiteral("Відпустка без збереження"),
                                QStringLiteral("Додаткова відпустка"), QStringLiteral("Соціальна відпустка"),
                                QStringLiteral("Виконання держобов'язків"), QStringLiteral("Неявка з дозволу"),
                                QStringLiteral("Прогул"), QStringLiteral("Простій"), QStringLiteral("Донорський день")};
        // Builds rows of falling size that stay above zero. For 12 reasons the hours run from
        // 8*12+0 = 96 through 8*11+1 = 89 down to 8*1+2 = 10. Beyond the twelve names, numbered
        // labels take over.
        auto reasons = [&](int count) {
            Rows rows;
            for (int i = 0; i < count; ++i)
                rows.push_back({i < names.size() ? names[i] : QStringLiteral("Причина невиходу %1").arg(i), double(8 * (count - i) + i % 3)});
            return rows;
        };
        QTest::newRow("one reason") << reasons(1);
        QTest::newRow("two reasons") << reasons(2);
        QTest::newRow("twelve reasons") << reasons(12);
        QTest::newRow("seventeen reasons") << reasons(17);
        QTest::newRow("one slice of 95 %") << Rows{{names[0], 95}, {names[4], 5}};
        // 950 of 1000 hours leaves five slices of 1 %, or 3.6 degrees each, whose marks compete
        // for the same stretch of rim.
        QTest::newRow("one slice of 95 % among small ones")
            << Rows{{names[0], 950}, {names[4], 10}, {names[7], 10}, {names[1], 10}, {names[9], 10}, {names[2], 10}};
        // Ten rows of 5 beside 2000 give a total of 2050, so each thin slice sweeps about 0.88
        // degrees and all ten share less than 9.
        Rows thinRun{{QStringLiteral("Щорічна відпустка"), 2000}};
        for (int i = 0; i < 10; ++i)
            thinRun.push_back({QStringLiteral("Причина номер %1").arg(i), 5});
        QTest::newRow("ten thin slices together") << thinRun;
        Rows alternating;
        // The total is 8*302 = 2416: wide slices sweep about 44.7 degrees and thin ones about 0.3,
        // so the thin ones are spread round the rim instead of bunched.
        for (int i = 0; i < 8; ++i) {
            alternating.push_back({QStringLiteral("Велика %1").arg(i), 300});
            alternating.push_back({QStringLiteral("Мала %1").arg(i), 2});
        }
        QTest::newRow("thin between wide") << alternating;
        Rows many;
        // The hours repeat 1, 2, 3 and total 48, giving slices of 7.5, 15 and 22.5 degrees with a
        // long label on each.
        for (int i = 0; i < 24; ++i)
            many.push_back({QStringLiteral("Відпустка без збереження %1").arg(i), double(1 + i % 3)});
        QTest::newRow("twenty-four long names") << many;
        QTest::newRow("no hours at all") << Rows{{names[0], 0}, {names[1], 0}};
    }
    void marksClearOfThePieAndEachOther()
    {
        QFETCH(Rows, rows);
        PieChart chart;
        chart.setRows(rows, uk);
        const PieChartGeometry g = PieChartGeometry::compute(chart);
        // Marks may not be dropped to avoid a clash: there is one for each row, even for thin
        // slices and rows without hours.
        QCOMPARE(g.marks.size(), rows.size());
        const QStringList conflicts = zevra::test::pieChartConflicts(g);
        QVERIFY2(conflicts.isEmpty(), qPrintable(conflicts.join(QStringLiteral("; "))));
        // The pie reaches across the room the marks leave, or from the title to the foot of the canvas.
        const QRectF pie = g.pieBounds();
        // The span starts as the pie's own width and is widened by each mark, so it ends as the
        // extent of pie and marks together.
        double left = pie.left();
        double right = pie.right();
        for (const auto &m : g.marks) {
            left = std::min(left, m.rect.left());
            right = std::max(right, m.rect.right());
        }
        const double room = g.legendFrame.left() - 2 - 1;
        const double height = g.canvas.height() - 8 - (g.titleRect.bottom() + 4);
        // Filling nine tenths of either direction is enough, since the pie keeps its proportions
        // and stops growing when one of them runs out. The message gives both measurements on
        // failure.
        QVERIFY2(right - left > 0.9 * room || pie.height() > 0.9 * height,
                 qPrintable(QStringLiteral("%1 of %2 px across, %3 of %4 px high").arg(right - left).arg(room).arg(pie.height()).arg(height)));
    }
};

// The macro creates the application object that fonts need before the tests run. The moc output is
// included after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
