#include "reportengine/PdfPaintDevice.h"

#include <cmath>

namespace zevra::reports {

int PdfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return int(std::lround(m_paper.width() * m_dpi / 25.4));
    case PdmHeight:
        return int(std::lround(m_paper.height() * m_dpi / 25.4));
    case PdmWidthMM:
        return int(std::lround(m_paper.width()));
    case PdmHeightMM:
        return int(std::lround(m_paper.height()));
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace zevra::reports
