// Pages kept in their temporary file come back exactly as laid out: every
// field of every kind of item, in any order of reading, while more pages are
// still being added (the preview reads and lays out by turns).
#include "reportengine/PageSpool.h"

#include <QPainter>
#include <QtTest>

using namespace zevra;
using reports::LayoutPage;
using reports::PlacedBand;
using reports::PlacedItem;

namespace {

// A text, and whether it is there at all: a band's text() tells a null one for a missing item.
QString shown(const QString &text) { return text.isNull() ? QStringLiteral("(none)") : u'«' + text + u'»'; }

// Every field of an item, as text, so that a difference names itself.
QString described(const PlacedItem &item)
{
    const QRectF r = item.rect;
    return QStringLiteral("%1|%2|%3 %4 %5 %6|%7|%8 %9 %10|%11|%12|%13|%14|%15 %16 %17 %18|%19|%20")
        .arg(int(item.kind))
        .arg(shown(item.name))
        .arg(r.x(), 0, 'g', 17).arg(r.y(), 0, 'g', 17).arg(r.width(), 0, 'g', 17).arg(r.height(), 0, 'g', 17)
        .arg(shown(item.text))
        .arg(item.font.family).arg(item.font.pointSize, 0, 'g', 17).arg(item.font.bold)
        .arg(int(item.alignment))
        .arg(item.fit)
        .arg(item.lines.join(u'¶'))
        .arg(item.linePitch, 0, 'g', 17)
        .arg(item.line.x1(), 0, 'g', 17).arg(item.line.y1(), 0, 'g', 17).arg(item.line.x2(), 0, 'g', 17).arg(item.line.y2(), 0, 'g', 17)
        .arg(item.penWidth, 0, 'g', 17)
        .arg(quintptr(item.painter.get()));
}

QStringList described(const LayoutPage &page)
{
    QStringList out;
    for (const PlacedBand &band : page.bands) {
        const QRectF r = band.rect;
        out << QStringLiteral("band %1 %2 %3 %4 %5 %6")
                   .arg(shown(band.name)).arg(int(band.kind))
                   .arg(r.x(), 0, 'g', 17).arg(r.y(), 0, 'g', 17).arg(r.width(), 0, 'g', 17).arg(r.height(), 0, 'g', 17);
        for (const PlacedItem &item : band.items)
            out << described(item);
    }
    out << QStringLiteral("extras");
    for (const PlacedItem &item : page.extras)
        out << described(item);
    return out;
}

PlacedItem text(const QString &name, const QString &value, double y)
{
    PlacedItem item;
    item.name = name;
    item.text = value;
    item.rect = QRectF(10.125, y, 33.3333333333, 4.1);
    item.font.family = QStringLiteral("Times New Roman");
    item.font.pointSize = 8.5;
    item.linePitch = 3.7;
    return item;
}

} // namespace

Q_DECLARE_METATYPE(zevra::reports::LayoutPage)

class TestPageSpool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageComesBackWhole_data()
    {
        QTest::addColumn<LayoutPage>("page");
        auto one = [](std::initializer_list<PlacedItem> items, reports::BandKind kind = reports::BandKind::Detail) {
            LayoutPage page;
            PlacedBand band;
            band.name = QStringLiteral("detail");
            band.kind = kind;
            band.rect = QRectF(10, 20.5, 190, 6.25);
            band.items = items;
            page.bands << band;
            return page;
        };
        QTest::newRow("empty page") << LayoutPage{};
        QTest::newRow("one text") << one({text(QStringLiteral("name"), QStringLiteral("Іваненко"), 21)});
        PlacedItem bold = text(QStringLiteral("total"), QStringLiteral("168,5"), 22);
        bold.font.bold = true;
        bold.alignment = Qt::AlignRight | Qt::AlignVCenter;
        QTest::newRow("bold, right") << one({bold}, reports::BandKind::GroupFooter);
        PlacedItem wrapped = text(QStringLiteral("reason"), QStringLiteral("Лікарняний по догляду дитини"), 23);
        wrapped.fit = true;
        wrapped.lines = QStringList{QStringLiteral("Лікарняний по"), QStringLiteral("догляду дитини"), QString()};
        wrapped.alignment = Qt::AlignHCenter;
        QTest::newRow("wrapped, an empty line") << one({wrapped});
        PlacedItem none = text(QStringLiteral("date"), QString(), 24);
        none.name.clear();
        PlacedItem empty = text(QStringLiteral(""), QStringLiteral(""), 25);
        QTest::newRow("no text, no name; empty ones") << one({none, empty, none});
        QTest::newRow("line") << one({reports::placedLine(QStringLiteral("frame"), QLineF(10, 30.3, 200, 30.3), 0.5)});
        PlacedItem box;
        box.kind = PlacedItem::Kind::Box;
        box.name = QStringLiteral("chart");
        box.rect = QRectF(20, 40, 150, 120);
        box.painter = std::make_shared<const reports::BoxPainter>([](QPainter &, const QRectF &) {});
        QTest::newRow("box") << one({box});
        LayoutPage several = one({text(QStringLiteral("a"), QStringLiteral("1"), 1), text(QStringLiteral("b"), QStringLiteral("2"), 2)},
                                 reports::BandKind::Title);
        several.bands << several.bands.first();
        several.bands.last().name = QStringLiteral("second");
        several.bands.last().items.clear();
        several.extras << reports::pageNumberItem(2, 9, QStringLiteral("Arial"), QSizeF(210, 297), QMarginsF(10, 10, 10, 10));
        QTest::newRow("bands and extras") << several;
    }
    void pageComesBackWhole()
    {
        QFETCH(LayoutPage, page);
        reports::PageSpool spool;
        spool.append(page);
        QCOMPARE(spool.count(), 1);
        QCOMPARE(described(spool.page(0)), described(page));
        // A drawn box keeps its own painter.
        for (qsizetype b = 0; b < page.bands.size(); ++b)
            for (qsizetype i = 0; i < page.bands[b].items.size(); ++i)
                QCOMPARE(spool.page(0).bands[b].items[i].painter, page.bands[b].items[i].painter);
    }

    // Read back and forth while pages are still added: each is its own.
    void pagesInAnyOrderWhileAdding()
    {
        reports::PageSpool spool;
        QList<LayoutPage> pages;
        for (int n = 0; n < 40; ++n) {
            LayoutPage page;
            PlacedBand band;
            band.name = QStringLiteral("employee");
            // Pages of different sizes: a growing number of texts, names repeating.
            for (int i = 0; i <= n % 7; ++i)
                band.items << text(QStringLiteral("cell%1").arg(i % 3), QStringLiteral("%1-%2 Працівник").arg(n).arg(i), i);
            page.bands << band;
            pages << page;
            spool.append(page);
            QCOMPARE(described(spool.page(n)), described(pages[n]));
            QCOMPARE(described(spool.page(n / 2)), described(pages[n / 2]));
        }
        for (int n = 39; n >= 0; n -= 3)
            QCOMPARE(described(spool.page(n)), described(pages[n]));
    }
};

QTEST_MAIN(TestPageSpool)
#include "tst_page_spool.moc"
