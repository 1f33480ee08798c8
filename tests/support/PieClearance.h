#pragma once

#include "reports/PieChartGeometry.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <cmath>

namespace zevra::test {

// Whether a point is on the pie as drawn (its top face, swept down by the
// side's depth), or `inset` px inside its outline.
inline bool onPie(const reports::PieChartGeometry &g, const QPointF &p, double inset = 0)
{
    const double dx = (p.x() - g.centre.x()) / (g.rx - inset);
    const double below = p.y() - g.centre.y();
    const double dy = (below - std::clamp(below, 0.0, g.depth)) / (g.ry - inset);
    return dx * dx + dy * dy <= 1;
}

// What of a chart's layout is in the way of what: a mark over the pie (any
// point of its face, side or rims), over another mark, over the legend or the
// title, or off the canvas; a mark's line back across the pie. Empty when all is clear.
inline QStringList pieChartConflicts(const reports::PieChartGeometry &g)
{
    QStringList found;
    const QRectF canvas(QPointF(0, 0), g.canvas);
    const QRectF pie = g.pieBounds();
    constexpr int steps = 120;
    for (const auto &m : g.marks) {
        bool overPie = false;
        for (int i = 0; i <= steps && !overPie; ++i)
            for (int j = 0; j <= steps && !overPie; ++j) {
                const QPointF p(pie.left() + pie.width() * i / steps, pie.top() + pie.height() * j / steps);
                overPie = onPie(g, p) && m.rect.contains(p);
            }
        for (int degree = 0; degree < 360 && !overPie; ++degree)
            overPie = m.rect.contains(g.rimPoint(degree)) || m.rect.contains(g.rimPoint(degree, true));
        if (overPie)
            found << QStringLiteral("«%1» over the pie").arg(m.text);
        // Its line leaves the rim outwards and never crosses the pie again.
        for (int k = 1; k < m.connector.size(); ++k)
            for (int step = 1; step <= 50; ++step) {
                const QPointF p = m.connector[k - 1] + (m.connector[k] - m.connector[k - 1]) * (step / 50.0);
                if (onPie(g, p, 0.5)) {
                    found << QStringLiteral("the line of «%1» across the pie").arg(m.text);
                    k = int(m.connector.size());
                    break;
                }
            }
        if (!canvas.contains(m.rect))
            found << QStringLiteral("«%1» off the canvas").arg(m.text);
        for (const QPointF &corner : m.connector)
            if (!canvas.contains(corner) || g.legendFrame.contains(corner))
                found << QStringLiteral("the line of «%1» off the canvas or over the legend").arg(m.text);
        if (m.rect.intersects(g.legendFrame))
            found << QStringLiteral("«%1» over the legend").arg(m.text);
        if (m.rect.intersects(g.titleRect))
            found << QStringLiteral("«%1» over the title").arg(m.text);
    }
    for (int i = 0; i < g.marks.size(); ++i)
        for (int j = i + 1; j < g.marks.size(); ++j)
            if (g.marks[i].rect.intersects(g.marks[j].rect))
                found << QStringLiteral("«%1» over «%2»").arg(g.marks[i].text, g.marks[j].text);
    if (g.hasPie && (!canvas.contains(pie) || pie.intersects(g.legendFrame)))
        found << QStringLiteral("the pie off the canvas or over the legend");
    return found;
}

} // namespace zevra::test
