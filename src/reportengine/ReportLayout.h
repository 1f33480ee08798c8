#pragma once

#include "reportengine/ReportFonts.h"

#include <QLineF>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;

namespace zevra::reports {

enum class BandKind { Title, Detail, GroupHeader, SubDetail, GroupFooter };

// Draws something of its own (the chart) into a box given in device pixels.
using BoxPainter = std::function<void(QPainter &painter, const QRectF &box)>;

// One thing to draw on a page, its position resolved: millimetres from the
// paper's top left corner, text already taken from the data.
struct PlacedItem
{
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect;                 // Text: the box; Box: where the painter draws
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    // A fixed box keeps a wider text to its width by wrapping it onto more
    // lines (the band grows), never by a narrower face; an autosized box is
    // as wide as its text.
    bool fit = false;
    QStringList lines;           // Text wrapped in its box, one entry a line; empty: one line
    double linePitch = 0;        // Text, mm from one line to the next
    bool sameCell = false;       // Text: goes on with the cell of the text before it (a day's code, then its hours)
    QLineF line;                 // Line
    double penWidth = 0.26;      // Line, mm
    std::shared_ptr<const BoxPainter> painter; // Box
};

// A band as it prints once: where it went and what it shows.
struct PlacedBand
{
    QString name;
    BandKind kind = BandKind::Detail;
    QRectF rect; // mm from the paper's corner
    QVector<PlacedItem> items;

    // The text of the named item, or a null string if there is none.
    QString text(const QString &itemName) const;
    const PlacedItem *item(const QString &itemName) const;
};

struct LayoutPage
{
    QVector<PlacedBand> bands;
    QVector<PlacedItem> extras; // drawn on the finished page: page number, chart
};

// A whole report computed apart from any printer: pages, bands, items.
struct ReportLayout
{
    QSizeF paper{210, 297};
    QMarginsF margins{10, 10, 10, 10};
    QVector<LayoutPage> pages;

    int pageCount() const { return int(pages.size()); }
    // The area the bands fill on every page.
    QRectF bandArea() const { return bandAreaOf(paper, margins); }
    static QRectF bandAreaOf(const QSizeF &paper, const QMarginsF &margins);
    // Every printed band in order, over all pages; with a name, only those.
    struct BandRef { int page; const PlacedBand *band; };
    QVector<BandRef> bands(const QString &name = {}) const;
};

// A text in its fixed box (fit: it wraps there when too wide).
PlacedItem fittedText(const QString &name, const QString &text, const QRectF &rect, const FontSpec &font,
                      Qt::Alignment alignment = Qt::AlignLeft);
// A line; the pen's width in mm, the item's default unless given.
PlacedItem placedLine(const QString &name, const QLineF &line, double penWidth = PlacedItem{}.penWidth);

// "Сторінка N з M" in the bottom margin of a page; index from 0.
PlacedItem pageNumberItem(int index, int count, const QString &family, const QSizeF &paper, const QMarginsF &margins);

} // namespace zevra::reports
