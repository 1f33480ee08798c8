#pragma once

#include "reports/PieChart.h"
#include "reports/PieChartGeometry.h"

class QPainter;
class QRectF;

namespace zevra::reports {

// Draws a pie chart in 3D: the sides shaded darker than the tops so that the
// pie reads as a solid, marks on their lines, the legend.
class PieChartRenderer
{
public:
    // Composes the chart on its canvas and scales that into `target` (device units).
    static void paint(QPainter &painter, const PieChart &chart, const PieChartGeometry &geometry, const QRectF &target);
};

} // namespace zevra::reports
