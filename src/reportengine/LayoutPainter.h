#pragma once

#include "reportengine/LayoutRun.h"
#include "reportengine/PrintableReport.h"
#include "reportengine/ReportLayout.h"
#include "reportengine/ShapingAhead.h"

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace zevra::reports {

class TextShapes;

// Draws a computed layout: millimetres become the device's pixels, fonts keep
// their sizes in points.
class LayoutPainter
{
public:
    // A4 portrait (or the layout's paper), the origin at the paper's corner.
    static void setUpDevice(QPagedPaintDevice &device, const QSizeF &paper);
    // Every page, starting a new device page between them.
    static void paint(QPagedPaintDevice &device, const ReportLayout &layout);
    // Every page of a run, set up for its paper; returns the number of pages.
    static int paint(QPagedPaintDevice &device, LayoutRun &run, const PrintProgress &progress);
    using ShapesTaken = std::function<void(ShapingAhead::Store)>;
    using PageDrawn = std::function<void(const LayoutPage &)>;
    // Lays a run out into a spool, its texts shaped ahead for a resolution, then
    // hands over what was shaped and each finished page in turn; returns the number of pages.
    static int spoolAndDraw(LayoutRun &run, int dpiX, int dpiY, const PrintProgress &progress, const ShapesTaken &start,
                            const PageDrawn &draw);
    // With `shapes`, texts are drawn from glyphs shaped once for the device,
    // and the page reaches it gathered: its glyphs by face, its lines by width.
    static void paintPage(QPainter &painter, const LayoutPage &page, double dotsPerMmX, double dotsPerMmY,
                          TextShapes *shapes = nullptr);
};

} // namespace zevra::reports
