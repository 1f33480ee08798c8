// The analysis chart computed apart from drawing: slices, angles, shares,
// mark texts, colours, legend lines, and where the marks go.
#include "reports/PieChart.h"
#include "reports/PieChartGeometry.h"
#include "reports/ReportFormat.h"

#include <QtTest>

using namespace zevra::reports;

using Rows = QVector<std::pair<QString, double>>;
Q_DECLARE_METATYPE(Rows)

class TestChart : public QObject
{
    Q_OBJECT

    const QLocale uk{QLocale::Ukrainian, QLocale::Ukraine};
    const QLocale en{QLocale::English, QLocale::UnitedStates};

private Q_SLOTS:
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
        QVERIFY(g.legendFrame.isEmpty());
        QVERIFY(g.titleRect.top() >= 0 && g.titleRect.height() > 0);
        QCOMPARE(g.titleFont.pixelSize(), 19);
        QCOMPARE(chart.titleColor, QColor(Qt::blue));
        QCOMPARE(g.canvas, QSizeF(705, 505));
    }

    void oneReasonIsAFullCircle()
    {
        PieChart chart;
        chart.setRows({{QStringLiteral("Лікарняний"), 40}}, uk);
        QCOMPARE(chart.slices.size(), 1);
        QCOMPARE(chart.slices[0].startAngle, 0.0);
        QCOMPARE(chart.slices[0].sweepAngle, 360.0);
        QCOMPARE(chart.slices[0].markText, QStringLiteral("Лікарняний 100 %"));
        QCOMPARE(chart.slices[0].legendText, QStringLiteral("40 Лікарняний"));
        QCOMPARE(chart.slices[0].color, QColor(0xFF, 0, 0));
    }

    void slicesFollowTheRows()
    {
        PieChart chart;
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
        QVERIFY(qAbs(sum - 360) < 1e-9);
        QCOMPARE(chart.legendLines().size(), 17);
    }

    void numberPatterns_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("marks");
        QTest::addColumn<QStringList>("legend");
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
        QTest::newRow("empty label shows the hours")
            << QStringLiteral("uk_UA") << Rows{{QString(), 3}, {QStringLiteral("Б"), 1}}
            << QStringList{QStringLiteral("3 75 %"), QStringLiteral("Б 25 %")} << QStringList{QStringLiteral("3 "), QStringLiteral("1 Б")};
        QTest::newRow("no hours at all: every share 100")
            << QStringLiteral("uk_UA") << Rows{{QStringLiteral("А"), 0}, {QStringLiteral("Б"), 0}}
            << QStringList{QStringLiteral("А 100 %"), QStringLiteral("Б 100 %")} << QStringList{QStringLiteral("0 А"), QStringLiteral("0 Б")};
        QTest::newRow("tiny share rounds to zero")
            << QStringLiteral("uk_UA") << Rows{{QStringLiteral("А"), 1}, {QStringLiteral("Б"), 99999}}
            << QStringList{QStringLiteral("А 0 %"), QStringLiteral("Б 100 %")} << QStringList{QStringLiteral("1 А"), QStringLiteral("99\u00A0999 Б")};
    }
    void numberPatterns()
    {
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
        QVERIFY(g.depth > 0 && g.depth < g.ry);
        // The legend at the right, one line per slice in row order; the pie to its left.
        QCOMPARE(g.legend.size(), 3);
        QVERIFY(g.legendFrame.right() <= g.canvas.width());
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
            QVERIFY(m.connector.size() >= 2);
            QVERIFY(qAbs(QLineF(m.connector[0], m.connector[1]).length() - 20) < 1e-6);
            QVERIFY(QRectF(QPointF(0, 0), g.canvas).contains(m.rect));
            QVERIFY(!m.rect.intersects(g.legendFrame));
        }
    }

    void marksOfThinSlicesDoNotOverlap_data()
    {
        QTest::addColumn<Rows>("rows");
        Rows thinRun{{QStringLiteral("Щорічна відпустка"), 2000}};
        for (int i = 0; i < 10; ++i)
            thinRun.push_back({QStringLiteral("Причина номер %1").arg(i), 5});
        QTest::newRow("ten thin slices together") << thinRun;
        Rows alternating;
        for (int i = 0; i < 8; ++i) {
            alternating.push_back({QStringLiteral("Велика %1").arg(i), 300});
            alternating.push_back({QStringLiteral("Мала %1").arg(i), 2});
        }
        QTest::newRow("thin between wide") << alternating;
        Rows many;
        for (int i = 0; i < 24; ++i)
            many.push_back({QStringLiteral("Відпустка без збереження %1").arg(i), double(1 + i % 3)});
        QTest::newRow("twenty-four long names") << many;
    }
    void marksOfThinSlicesDoNotOverlap()
    {
        QFETCH(Rows, rows);
        PieChart chart;
        chart.setRows(rows, uk);
        const PieChartGeometry g = PieChartGeometry::compute(chart);
        QCOMPARE(g.marks.size(), rows.size());
        for (int i = 0; i < g.marks.size(); ++i)
            for (int j = i + 1; j < g.marks.size(); ++j)
                QVERIFY2(!g.marks[i].rect.intersects(g.marks[j].rect),
                         qPrintable(g.marks[i].text + QStringLiteral(" / ") + g.marks[j].text));
    }
};

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
