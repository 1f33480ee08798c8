#include "reports/PieChartRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace zevra::reports {

namespace {

const QColor markBackground(0xFF, 0xFF, 0xE1);

QPolygonF sidePolygon(const PieChartGeometry &g, double from, double to)
{
    QPolygonF polygon;
    const int steps = std::max(2, int(std::ceil((to - from) / 2.0)));
    for (int i = 0; i <= steps; ++i)
        polygon << g.rimPoint(from + (to - from) * i / steps);
    for (int i = steps; i >= 0; --i)
        polygon << g.rimPoint(from + (to - from) * i / steps, true);
    return polygon;
}

void paintPie(QPainter &painter, const PieChart &chart, const PieChartGeometry &g)
{
    QPen outline(Qt::black);
    outline.setWidthF(0.8);
    outline.setJoinStyle(Qt::RoundJoin);
    const QRectF top(g.centre.x() - g.rx, g.centre.y() - g.ry, 2 * g.rx, 2 * g.ry);

    // Only the front half of the side shows (screen angles 180° to 360°);
    // it is lit from the upper left, so it darkens towards the right.
    for (const PieSlice &s : chart.slices) {
        const double from = std::max(s.startAngle, 180.0);
        const double to = std::min(s.startAngle + s.sweepAngle, 360.0);
        if (to - from <= 0.01)
            continue;
        QLinearGradient shade(g.centre.x() - g.rx, 0, g.centre.x() + g.rx, 0);
        shade.setColorAt(0.0, s.color.darker(135));
        shade.setColorAt(0.35, s.color.darker(115));
        shade.setColorAt(1.0, s.color.darker(210));
        painter.setPen(outline);
        painter.setBrush(shade);
        painter.drawPolygon(sidePolygon(g, from, to));
    }
    if (chart.total() == 0) {
        // No hours at all: the pie shows as an empty rim.
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(top);
        return;
    }
    for (const PieSlice &s : chart.slices) {
        if (s.sweepAngle <= 0)
            continue;
        painter.setPen(outline);
        painter.setBrush(s.color);
        if (s.sweepAngle >= 359.999)
            painter.drawEllipse(top);
        else
            painter.drawPie(top, int(std::lround(s.startAngle * 16)), int(std::lround(s.sweepAngle * 16)));
    }
}

void paintMarks(QPainter &painter, const PieChartGeometry &g)
{
    QPen line(QColor(0x40, 0x40, 0x40));
    line.setWidthF(0.8);
    for (const PieChartGeometry::Mark &m : g.marks) {
        painter.setPen(line);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(m.connector);
    }
    painter.setFont(g.markFont);
    for (const PieChartGeometry::Mark &m : g.marks) {
        QPen frame(QColor(0x80, 0x80, 0x80));
        frame.setWidthF(0.6);
        painter.setPen(frame);
        painter.setBrush(markBackground);
        painter.drawRect(m.rect);
        painter.setPen(Qt::black);
        painter.drawText(m.rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, m.text);
    }
}

void paintLegend(QPainter &painter, const PieChart &chart, const PieChartGeometry &g)
{
    if (g.legend.isEmpty())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(g.legendFrame.translated(3, 3));
    QPen frame(Qt::black);
    frame.setWidthF(0.8);
    painter.setPen(frame);
    painter.setBrush(Qt::white);
    painter.drawRect(g.legendFrame);
    painter.setFont(g.legendFont);
    for (const PieChartGeometry::LegendLine &l : g.legend) {
        painter.setPen(frame);
        painter.setBrush(chart.slices.at(l.slice).color);
        painter.drawRect(l.colorBox);
        painter.setPen(Qt::black);
        painter.drawText(l.textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, l.text);
    }
}

} // namespace

void PieChartRenderer::paint(QPainter &painter, const PieChart &chart, const PieChartGeometry &g, const QRectF &target)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / g.canvas.width(), target.height() / g.canvas.height());
    painter.setClipRect(QRectF(QPointF(0, 0), g.canvas));

    painter.setFont(g.titleFont);
    painter.setPen(chart.titleColor);
    painter.drawText(g.titleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, chart.title);

    if (g.hasPie) {
        paintPie(painter, chart, g);
        paintMarks(painter, g);
    }
    paintLegend(painter, chart, g);
    painter.restore();
}

} // namespace zevra::reports
