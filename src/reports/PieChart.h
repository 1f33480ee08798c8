#pragma once

#include "dates/DateFormat.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

namespace zevra::reports {

// One slice of the pie: a row of the chart's data.
struct PieSlice
{
    QString label;
    double value = 0;
    double share = 0;        // percent of the total, 100 when the total is 0
    QColor color;
    double startAngle = 0;   // degrees, counter-clockwise from three o'clock
    double sweepAngle = 0;
    QString markText;        // "label share", the hours in place of an empty label
    QString legendText;      // "hours label"
};

// What the 3D pie shows, apart from how it is drawn: the slices in row
// order with their colours, shares, marks and legend lines, and the view.
class PieChart
{
public:
    QString title;
    QColor titleColor = Qt::blue;
    QString titleFamily = QStringLiteral("Arial");
    int titlePixelSize = 19;

    // The 3D view: depth as a percentage of the chart, elevation and rotation
    // in degrees, no perspective, and the zoom.
    double depthPercent = 20;
    double elevation = 315;
    double rotation = 360;
    double perspective = 0;
    double zoomPercent = 120;
    double markLineLength = 20; // px of the chart's canvas

    QVector<PieSlice> slices;

    // The sixteen colours slices take by position, starting again after the last.
    static const QVector<QColor> &palette();

    // Slices from (label, hours) rows, in their order.
    void setRows(const QVector<std::pair<QString, double>> &rows, const QLocale &locale = dates::appLocale());
    double total() const { return m_total; }
    QStringList markTexts() const;
    QStringList legendLines() const;

private:
    double m_total = 0;
};

} // namespace zevra::reports
