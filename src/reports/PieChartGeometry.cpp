#include "reports/PieChartGeometry.h"

#include "reportengine/ReportFonts.h"
#include "gui/Fonts.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace zevra::reports {

namespace {

QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font = gui::namedFont(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

constexpr double markGap = 3; // between marks, and between a mark and the pie

using Mark = PieChartGeometry::Mark;

QPointF nearestOnRect(const QRectF &r, const QPointF &p)
{
    return QPointF(std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom()));
}

// The pie's proportions, whatever its size.
struct PieShape
{
    double ratio = 1;          // of the ellipse's height to its width
    double depthPerRadius = 0; // the side's height
};

// Half the width of the pie's outline (the top face swept down by the depth)
// at its widest between two heights; negative where the pie does not reach.
double halfWidthOfPie(const PieChartGeometry &g, double top, double bottom)
{
    const double upper = g.centre.y();
    const double lower = g.centre.y() + g.depth;
    const double off = bottom < upper ? upper - bottom : top > lower ? top - lower : 0;
    if (off >= g.ry)
        return -1;
    return g.rx * std::sqrt(1 - (off / g.ry) * (off / g.ry));
}

// Where a mark may go up and down beside the pie: a mark too wide to pass the
// pie's widest part within its side's room goes above it (its bottom at most
// `lowestBottom`) or below it (its top at least `highestTop`).
struct MarkRoom
{
    Mark *mark = nullptr;
    QRectF wanted; // where its slice puts it
    double lowestBottom = 0;
    double highestTop = 0;
};

// Stacks one side's marks top to bottom in their slices' order, none over
// another, each as near where its slice wants it as the room allows: the first
// `above` of them over the pie's widest part, the rest under it. Returns the
// distance moved in all, or a negative number where they do not fit.
double stackSide(QVector<MarkRoom> &side, int above, const QRectF &plot, QVector<double> &tops)
{
    const int n = int(side.size());
    tops.resize(n);
    auto lowest = [&](int k) { return k < above ? plot.top() : std::max(plot.top(), side[k].highestTop); };
    auto deepest = [&](int k) { return k < above ? std::min(plot.bottom(), side[k].lowestBottom) : plot.bottom(); };
    for (int k = 0; k < n; ++k) {
        double top = std::max(side[k].wanted.top(), lowest(k));
        if (k > 0)
            top = std::max(top, tops[k - 1] + side[k - 1].mark->rect.height() + markGap);
        tops[k] = top;
    }
    double moved = 0;
    for (int k = n - 1; k >= 0; --k) {
        const double height = side[k].mark->rect.height();
        double top = std::min(tops[k], deepest(k) - height);
        if (k + 1 < n)
            top = std::min(top, tops[k + 1] - markGap - height);
        if (top < lowest(k) - 1e-9)
            return -1;
        tops[k] = top;
        moved += std::abs(top - side[k].wanted.top());
    }
    return moved;
}

// The line from the end of a slice's 20 px stroke to its mark.
QLineF leadLine(const Mark &m) { return QLineF(m.connector.back(), nearestOnRect(m.rect, m.connector.back())); }

// The sideways extent of a line between two heights; empty where it does not reach them.
std::optional<std::pair<double, double>> extentBetween(const QLineF &line, double top, double bottom)
{
    double from = 0;
    double to = 1;
    const double dy = line.dy();
    if (std::abs(dy) < 1e-9) {
        if (line.y1() < top || line.y1() > bottom)
            return std::nullopt;
    } else {
        from = std::clamp((top - line.y1()) / dy, 0.0, 1.0);
        to = std::clamp((bottom - line.y1()) / dy, 0.0, 1.0);
        if (from > to)
            std::swap(from, to);
        if (to - from < 1e-9 && (line.pointAt(from).y() < top - 1e-9 || line.pointAt(from).y() > bottom + 1e-9))
            return std::nullopt;
    }
    const double a = line.pointAt(from).x();
    const double b = line.pointAt(to).x();
    return std::make_pair(std::min(a, b), std::max(a, b));
}

// Whether a mark may hide a part of another's line.
enum class Lines { Clear, MayPassUnder };

// Where a line runs under a mark, the extent of the line beside it.
std::optional<std::pair<double, double>> passageUnder(const QRectF &r, const QLineF &line)
{
    const auto extent = extentBetween(line, r.top() - markGap / 2, r.bottom() + markGap / 2);
    if (!extent || extent->second < r.left() - markGap / 2 || extent->first > r.right() + markGap / 2)
        return std::nullopt;
    return extent;
}

// The stroke out of the rim and the lead from its end to the mark.
std::array<QLineF, 2> linesOf(const Mark &m) { return {QLineF(m.connector[0], m.connector[1]), leadLine(m)}; }

// Moves a mark outwards off a line where the line would run under it; true if it moved.
bool moveOffLine(QRectF &r, const QLineF &line, bool right)
{
    const auto extent = passageUnder(r, line);
    if (!extent)
        return false;
    if (right)
        r.moveLeft(extent->second + markGap);
    else
        r.moveRight(extent->first - markGap);
    return true;
}

// Whether a line from outside the pie runs back across it.
bool crossesPie(const PieChartGeometry &g, const QLineF &line)
{
    constexpr int steps = 24;
    for (int i = 1; i < steps; ++i) {
        const QPointF p = line.pointAt(double(i) / steps);
        const double half = halfWidthOfPie(g, p.y(), p.y());
        if (half > 0 && std::abs(p.x() - g.centre.x()) < half - 0.5)
            return true;
    }
    return false;
}

// How much of a side's lines is hidden: each time a line runs under another
// mark of the side, and far worse, a lead back across the pie.
int hiddenLines(const PieChartGeometry &g, const QVector<MarkRoom> &side)
{
    constexpr int acrossThePie = 1000;
    int hidden = 0;
    for (const MarkRoom &owner : side) {
        if (crossesPie(g, leadLine(*owner.mark)))
            hidden += acrossThePie;
        for (const QLineF &line : linesOf(*owner.mark))
            for (const MarkRoom &other : side)
                if (other.mark != owner.mark && passageUnder(other.mark->rect, line))
                    ++hidden;
    }
    return hidden;
}

// Moves marks outwards, off the lines (the stroke and the lead) of the other
// marks of their side, so that each line shows whole.
void clearLines(const QVector<Mark *> &marks, bool right)
{
    for (int pass = 0; pass <= 2 * marks.size(); ++pass) {
        bool moved = false;
        for (const Mark *owner : marks)
            for (const QLineF &line : linesOf(*owner))
                for (Mark *other : marks)
                    if (other != owner)
                        moved = moveOffLine(other->rect, line, right) || moved;
        if (!moved)
            return;
    }
}

// Stacks a side's marks in the order given, where they least move, and
// then out sideways clear of the pie, within `room` px of its centre. False
// where they do not fit.
bool arrange(PieChartGeometry &g, QVector<MarkRoom> &side, bool right, double room, const QRectF &plot)
{
    QVector<double> tops, best;
    double leastMoved = -1;
    for (int above = 0; above <= side.size(); ++above) {
        const double moved = stackSide(side, above, plot, tops);
        if (moved >= 0 && (leastMoved < 0 || moved < leastMoved)) {
            leastMoved = moved;
            best = tops;
        }
    }
    if (leastMoved < 0)
        return false;
    const double cx = g.centre.x();
    for (int k = 0; k < side.size(); ++k) {
        QRectF &r = side[k].mark->rect;
        r = side[k].wanted;
        r.moveTop(best[k]);
        const double inner = std::max(halfWidthOfPie(g, r.top() - markGap, r.bottom() + markGap) + markGap, markGap / 2);
        if (right)
            r.moveLeft(std::min(std::max(r.left(), cx + inner), cx + room - r.width()));
        else
            r.moveRight(std::max(std::min(r.right(), cx - inner), cx - room + r.width()));
    }
    return true;
}

// Places the marks of one side of the pie within `room` px of its centre
// (sideways), in their slices' order. Marks keep off each other's lines by
// moving outwards (false where that leaves the room), or, where lines may pass
// under them, by trading places with a neighbour while that hides fewer.
bool placeSide(PieChartGeometry &g, QVector<Mark *> marks, bool right, double room, const QRectF &plot, Lines lines)
{
    QVector<MarkRoom> side;
    for (Mark *m : marks) {
        const double width = m->rect.width();
        if (width + markGap / 2 > room)
            return false;
        // The pie may be at most `reach` wide beside the mark.
        const double reach = room - width - markGap;
        double off = 0; // from the pie's widest band, where it is no wider than `reach`
        if (reach <= 0)
            off = g.ry;
        else if (reach < g.rx)
            off = g.ry * std::sqrt(1 - (reach / g.rx) * (reach / g.rx));
        const bool passes = reach >= g.rx;
        side.push_back({m, m->rect, passes ? plot.bottom() : g.centre.y() - off - markGap,
                        passes ? plot.top() : g.centre.y() + g.depth + off + markGap});
    }
    std::stable_sort(side.begin(), side.end(), [](const MarkRoom &a, const MarkRoom &b) { return a.wanted.top() < b.wanted.top(); });
    if (!arrange(g, side, right, room, plot))
        return false;

    const double cx = g.centre.x();
    if (lines == Lines::Clear) {
        clearLines(marks, right);
        for (const Mark *m : marks)
            if (right ? m->rect.right() > cx + room : m->rect.left() < cx - room)
                return false;
        return true;
    }
    int hidden = hiddenLines(g, side);
    for (int pass = 0; hidden > 0 && pass < side.size(); ++pass) {
        bool better = false;
        for (int k = 0; hidden > 0 && k + 1 < side.size(); ++k) {
            std::swap(side[k], side[k + 1]);
            if (arrange(g, side, right, room, plot)) {
                if (const int now = hiddenLines(g, side); now < hidden) {
                    hidden = now;
                    better = true;
                    continue;
                }
            }
            std::swap(side[k], side[k + 1]);
            arrange(g, side, right, room, plot);
        }
        if (!better)
            break;
    }
    return true;
}

// Lays out the pie of a radius with its marks; false where they do not fit
// beside it between the canvas's left edge and the legend. Each mark starts
// beyond its slice's line, on the side of the pie the slice faces; the sides
// share the width beside the pie as their widest marks need it.
bool placePieAndMarks(PieChartGeometry &g, const PieChart &chart, const PieShape &shape, double radius, const QRectF &plot, Lines lines)
{
    const double leftEdge = 1;
    const double rightEdge = g.legendFrame.left() - 2;
    g.rx = radius;
    g.ry = radius * shape.ratio;
    g.depth = radius * shape.depthPerRadius;
    // The pie and the 20 px strokes out of its rim.
    const double reach = g.rx + chart.markLineLength;
    const double spare = rightEdge - leftEdge - 2 * reach;
    if (spare < 0)
        return false;

    const QFontMetricsF metrics(g.markFont);
    const double markHeight = metrics.height() + 4;
    double widestLeft = 0;
    double widestRight = 0;
    QVector<double> angles;
    for (const PieSlice &s : chart.slices) {
        const double mid = s.startAngle + s.sweepAngle / 2;
        angles << mid;
        const double width = metrics.horizontalAdvance(s.markText) + 8;
        double &widest = std::cos(qDegreesToRadians(mid)) >= 0 ? widestRight : widestLeft;
        widest = std::max(widest, width);
    }
    const double leftShare = widestLeft + widestRight > 0 ? widestLeft / (widestLeft + widestRight) : 0.5;
    g.centre = QPointF(leftEdge + spare * leftShare + reach, plot.center().y() - g.depth / 2);

    g.marks.clear();
    g.marks.reserve(chart.slices.size());
    QVector<Mark *> left, right;
    for (int i = 0; i < chart.slices.size(); ++i) {
        const double a = qDegreesToRadians(angles[i]);
        const QPointF dir(std::cos(a), -std::sin(a));
        const QPointF rim = g.rimPoint(angles[i], dir.y() > 0); // the front half's slices show their lower rim
        const QPointF end = rim + dir * chart.markLineLength;
        const QSizeF size(metrics.horizontalAdvance(chart.slices[i].markText) + 8, markHeight);
        const QPointF c(end.x() + dir.x() * size.width() / 2, end.y() + dir.y() * size.height() / 2);
        Mark mark;
        mark.slice = i;
        mark.text = chart.slices[i].markText;
        mark.rect = QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
        mark.connector << rim << end;
        g.marks.push_back(mark);
        (dir.x() >= 0 ? right : left) << &g.marks.back();
    }
    if (!placeSide(g, left, false, g.centre.x() - leftEdge, plot, lines)
        || !placeSide(g, right, true, rightEdge - g.centre.x(), plot, lines))
        return false;
    for (Mark &m : g.marks) {
        const QPointF attach = nearestOnRect(m.rect, m.connector.back());
        if (QLineF(attach, m.connector.back()).length() > 0.5)
            m.connector << attach;
    }
    return true;
}

} // namespace

QRectF PieChartGeometry::pieBounds() const
{
    return hasPie ? QRectF(centre.x() - rx, centre.y() - ry, 2 * rx, 2 * ry + depth) : QRectF();
}

QPointF PieChartGeometry::rimPoint(double degrees, bool bottom) const
{
    const double a = qDegreesToRadians(degrees);
    return QPointF(centre.x() + rx * std::cos(a), centre.y() - ry * std::sin(a) + (bottom ? depth : 0));
}

PieChartGeometry PieChartGeometry::compute(const PieChart &chart, const QSizeF &canvas)
{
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

    // The pie takes what the legend and the marks leave: the largest radius at
    // which every mark sits beside the pie, clear of it and of each other (the
    // most a 120 % zoom could ask for). Marks also keep off each other's lines
    // where that costs the pie less than a fifth of its radius; where no radius
    // lets the marks fit, their font gets smaller.
    const QRectF plot(margin, areaTop, g.legendFrame.left() - 10 - margin, canvas.height() - margin - areaTop);
    const double tilt = qDegreesToRadians(360.0 - chart.elevation);            // 45° above the pie's plane
    PieShape shape;
    shape.ratio = std::max(0.2, std::sin(tilt));                              // the circle seen as an ellipse
    shape.depthPerRadius = chart.depthPercent / 100.0 * std::cos(tilt);       // the side's height per radius
    const double largest = std::min(plot.width() / 2, plot.height() / (2 * shape.ratio + shape.depthPerRadius));
    constexpr double smallest = 12;
    g.hasPie = true;
    for (int markPixels = 11; markPixels >= 7; --markPixels) {
        g.markFont = pixelFont(QStringLiteral("Arial"), markPixels);
        double radius = largest;
        while (radius >= smallest && !placePieAndMarks(g, chart, shape, radius, plot, Lines::MayPassUnder))
            radius *= 0.98;
        if (radius < smallest)
            continue;
        for (double clear = radius; clear >= radius * 0.8; clear *= 0.98)
            if (placePieAndMarks(g, chart, shape, clear, plot, Lines::Clear))
                return g;
        placePieAndMarks(g, chart, shape, radius, plot, Lines::MayPassUnder);
        return g;
    }
    // More marks than the canvas holds at any size: the smallest pie, and its
    // marks as near as they go.
    placePieAndMarks(g, chart, shape, smallest, plot, Lines::MayPassUnder);
    return g;
}

} // namespace zevra::reports
