#include "reports/PieChartGeometry.h"

#include "reports/ReportFonts.h"
#include "gui/Fonts.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace zevra::reports {

namespace {

QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool overlapsHorizontally(const QRectF &a, const QRectF &b, double gap)
{
    return a.left() < b.right() + gap && b.left() < a.right() + gap;
}

bool overlapsVertically(const QRectF &a, const QRectF &b, double gap)
{
    return a.top() < b.bottom() + gap && b.top() < a.bottom() + gap;
}

// Moves the marks apart vertically: first down past every mark above that
// they would cover, then, where that ran off the canvas, back up.
void separate(QVector<PieChartGeometry::Mark> &marks, double top, double bottom)
{
    constexpr double gap = 2;
    QVector<int> order(marks.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return marks[a].rect.center().y() < marks[b].rect.center().y(); });

    for (int k = 0; k < order.size(); ++k) {
        QRectF &r = marks[order[k]].rect;
        for (bool moved = true; moved;) {
            moved = false;
            for (int j = 0; j < k; ++j) {
                const QRectF &above = marks[order[j]].rect;
                if (overlapsHorizontally(r, above, gap) && overlapsVertically(r, above, gap)) {
                    r.moveTop(above.bottom() + gap);
                    moved = true;
                }
            }
        }
    }
    for (int k = int(order.size()) - 1; k >= 0; --k) {
        QRectF &r = marks[order[k]].rect;
        double limit = bottom;
        for (int j = k + 1; j < order.size(); ++j) {
            const QRectF &below = marks[order[j]].rect;
            if (overlapsHorizontally(r, below, gap))
                limit = std::min(limit, below.top() - gap);
        }
        if (r.bottom() > limit)
            r.moveBottom(limit);
        if (r.top() < top)
            r.moveTop(top);
    }
}

QPointF nearestOnRect(const QRectF &r, const QPointF &p)
{
    return QPointF(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
}

} // namespace

QPointF PieChartGeometry::rimPoint(double degrees, bool bottom) const
{
    const double a = qDegreesToRadians(degrees);
    return QPointF(centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a) + (bottom ? depth : 0));
}

PieChartGeometry PieChartGeometry::compute(const PieChart &chart, const QSizeF &canvas)
{
    gui::installFontSubstitutions();
    PieChartGeometry g;
    g.canvas = canvas;
    const double margin = 8;

    g.titleFont = pixelFont(chart.titleFamily, chart.titlePixelSize);
    const QFontMetricsF titleMetrics(g.titleFont);
    g.titleRect = QRectF(0, 4, canvas.width(), titleMetrics.height());
    const double areaTop = g.titleRect.bottom() + 4;

    g.markFont = pixelFont(QStringLiteral("Arial"), 11);
    g.legendFont = pixelFont(QStringLiteral("Arial"), 11);
    if (chart.slices.isEmpty())
        return g;

    // The legend at the right, one line per slice, as tall as it needs.
    const double areaHeight = canvas.height() - margin - areaTop;
    int legendPixels = 11;
    double lineHeight = 0;
    for (; legendPixels >= 7; --legendPixels) {
        g.legendFont = pixelFont(QStringLiteral("Arial"), legendPixels);
        lineHeight = QFontMetricsF(g.legendFont).height() + 3;
        if (lineHeight * chart.slices.size() + 8 <= areaHeight)
            break;
    }
    legendPixels = std::max(legendPixels, 7);
    const QFontMetricsF legendMetrics(g.legendFont);
    double textWidth = 0;
    for (const PieSlice &s : chart.slices)
        textWidth = std::max(textWidth, legendMetrics.horizontalAdvance(s.legendText));
    const double boxSize = std::max(8.0, legendMetrics.ascent() * 0.9);
    textWidth = std::min(textWidth, canvas.width() * 0.4);
    const double legendWidth = 6 + boxSize + 5 + textWidth + 6;
    const double legendHeight = std::min(areaHeight, lineHeight * chart.slices.size() + 8);
    g.legendFrame = QRectF(canvas.width() - margin - legendWidth, areaTop + (areaHeight - legendHeight) / 2, legendWidth, legendHeight);
    for (int i = 0; i < chart.slices.size(); ++i) {
        const double y = g.legendFrame.top() + 4 + i * lineHeight;
        if (y + lineHeight > g.legendFrame.bottom() + 0.5)
            break; // more reasons than lines: the frame holds what fits
        LegendLine line;
        line.slice = i;
        line.colorBox = QRectF(g.legendFrame.left() + 6, y + (lineHeight - boxSize) / 2, boxSize, boxSize);
        line.textRect = QRectF(line.colorBox.right() + 5, y, textWidth, lineHeight);
        line.text = chart.slices[i].legendText;
        g.legend.push_back(line);
    }

    // The pie takes the rest, leaving room for the marks around it.
    const QRectF plot(margin, areaTop, g.legendFrame.left() - 10 - margin, canvas.height() - margin - areaTop);
    const QFontMetricsF markMetrics(g.markFont);
    const double markHeight = markMetrics.height() + 4;
    double markWidth = 0;
    for (const PieSlice &s : chart.slices)
        markWidth = std::max(markWidth, markMetrics.horizontalAdvance(s.markText) + 8);
    const double tilt = qDegreesToRadians(360.0 - chart.elevation);         // 45° above the pie's plane
    const double ratio = std::max(0.2, std::sin(tilt));                    // the circle seen as an ellipse
    const double depthPerRadius = chart.depthPercent / 100.0 * std::cos(tilt); // the side's height per radius
    const double line = chart.markLineLength;
    const double reserveX = std::min(markWidth, plot.width() * 0.22);
    const double byWidth = plot.width() / 2 - line - reserveX - 4;
    const double byHeight = (plot.height() - 2 * (line + markHeight + 4)) / (2 * ratio + depthPerRadius);
    double radius = std::max(20.0, std::min(byWidth, byHeight)) * chart.zoomPercent / 100.0;
    radius = std::min({radius, plot.width() / 2 - 4, (plot.height() - 8) / (2 * ratio + depthPerRadius)});
    g.hasPie = true;

    // Each mark 20 px out from the middle of its slice's rim. Where marks
    // would not fit beside the pie, the pie gives way a little at a time.
    QVector<QPointF> rims, ends;
    const double rightLimit = g.legendFrame.left() - 2;
    const double smallest = radius * 0.72;
    for (;; radius *= 0.96) {
        g.rx = radius;
        g.ry = radius * ratio;
        g.depth = radius * depthPerRadius;
        g.centre = QPointF(plot.center().x(), plot.center().y() - g.depth / 2);
        g.marks.clear();
        rims.clear();
        ends.clear();
        bool fits = true;
        for (int i = 0; i < chart.slices.size(); ++i) {
            const PieSlice &s = chart.slices[i];
            const double mid = s.startAngle + s.sweepAngle / 2;
            const double a = qDegreesToRadians(mid);
            const bool front = std::sin(a) < 0;
            const QPointF rim = g.rimPoint(mid, front);
            const QPointF dir(std::cos(a), -std::sin(a));
            const QPointF end = rim + dir * line;
            Mark mark;
            mark.slice = i;
            mark.text = s.markText;
            const QSizeF size(markMetrics.horizontalAdvance(s.markText) + 8, markHeight);
            const QPointF c(end.x() + dir.x() * size.width() / 2, end.y() + dir.y() * size.height() / 2);
            mark.rect = QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
            if (mark.rect.right() > rightLimit || mark.rect.left() < 1)
                fits = false;
            g.marks.push_back(mark);
            rims << rim;
            ends << end;
        }
        if (fits || radius * 0.96 < smallest)
            break;
    }
    // Kept on the canvas, beside the legend rather than over it.
    for (Mark &mark : g.marks) {
        if (mark.rect.right() > rightLimit)
            mark.rect.moveRight(rightLimit);
        if (mark.rect.left() < 1)
            mark.rect.moveLeft(1);
    }
    separate(g.marks, areaTop, canvas.height() - 1);
    for (int i = 0; i < g.marks.size(); ++i) {
        Mark &m = g.marks[i];
        m.connector << rims[i] << ends[i];
        const QPointF attach = nearestOnRect(m.rect, ends[i]);
        if (QLineF(attach, ends[i]).length() > 0.5)
            m.connector << attach;
    }
    return g;
}

} // namespace zevra::reports
