#pragma once

#include "reports/PieChart.h"

#include <QFont>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

namespace zevra::reports {

// Where everything of a pie chart goes on its canvas (705 × 505 px unless
// told): title, the pie's ellipse and depth, each mark with the line that
// joins it to its slice, the legend. No mark covers the pie or another
// mark, and the pie is as large as the marks and the legend leave room for.
struct PieChartGeometry
{
    struct Mark
    {
        int slice = -1;
        QString text;
        QRectF rect;
        QPolygonF connector; // from the slice's edge, 20 px out, then to the mark
    };
    struct LegendLine
    {
        int slice = -1;
        QRectF colorBox;
        QRectF textRect;
        QString text;
    };

    QSizeF canvas{705, 505};
    QFont titleFont;
    QRectF titleRect;

    bool hasPie = false;
    QPointF centre;     // of the top face
    double rx = 0;      // radii of the top face
    double ry = 0;
    double depth = 0;   // height of the pie's side, px

    QFont markFont;
    QVector<Mark> marks;

    QFont legendFont;
    QRectF legendFrame; // empty when there is no slice
    QVector<LegendLine> legend;

    static PieChartGeometry compute(const PieChart &chart, const QSizeF &canvas = QSizeF(705, 505));

    // The box of the whole pie, its side included.
    QRectF pieBounds() const;

    // A point of the top face's rim at an angle (degrees, counter-clockwise from three o'clock).
    QPointF rimPoint(double degrees, bool bottom = false) const;
};

} // namespace zevra::reports
