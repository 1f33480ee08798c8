#pragma once

#include "reportengine/PdfPaintEngine.h"

#include <QPaintDevice>
#include <QSizeF>

namespace zevra::reports {

// A page of a PDF file as a device for QPainter, at the resolution the pages
// are laid out for, drawing through PdfPaintEngine.
class PdfPaintDevice : public QPaintDevice
{
public:
    PdfPaintDevice(const QSizeF &paperMm, int dpi) : m_paper(paperMm), m_dpi(dpi) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    PdfPaintEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSizeF m_paper;
    int m_dpi;
    mutable PdfPaintEngine m_engine;
};

} // namespace zevra::reports
