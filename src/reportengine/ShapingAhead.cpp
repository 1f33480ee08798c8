#include "reportengine/ShapingAhead.h"

#include "reportengine/TextShapes.h"

#include <cmath>

namespace zevra::reports {

ShapingAhead::ShapingAhead(int dpiX, int dpiY) : m_device(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    m_device.setDotsPerMeterX(int(std::lround(dpiX / 0.0254)));
    m_device.setDotsPerMeterY(int(std::lround(dpiY / 0.0254)));
    // Shaped at another resolution the glyphs would stand elsewhere: then none are shaped ahead.
    m_usable = m_device.logicalDpiX() == dpiX && m_device.logicalDpiY() == dpiY;
}

void ShapingAhead::shapeText(const FontSpec &wanted, const QString &text)
{
    if (text.isEmpty() || m_count >= mostTexts)
        return;
    auto face = m_faces.find(wanted);
    if (face == m_faces.end()) {
        const QFont font(wanted.font(), &m_device);
        face = m_faces.insert(wanted, Face{font, QRawFont::fromFont(font)});
    }
    QHash<QString, Glyphs> &texts = m_store[wanted];
    if (texts.contains(text))
        return;
    const TextShapes::Shaped shaped = TextShapes::shape(face->font, &m_device, text);
    Glyphs glyphs;
    glyphs.width = shaped.width;
    for (const QGlyphRun &run : shaped.runs) {
        if (run.rawFont() != face->own)
            return;
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (indexes.size() != positions.size())
            return;
        glyphs.indexes.insert(glyphs.indexes.end(), indexes.begin(), indexes.end());
        glyphs.positions.insert(glyphs.positions.end(), positions.begin(), positions.end());
    }
    texts.insert(text, std::move(glyphs));
    ++m_count;
}

void ShapingAhead::shapePage(const LayoutPage &page)
{
    if (!m_usable)
        return;
    auto shapeItem = [this](const PlacedItem &item) {
        if (item.kind != PlacedItem::Kind::Text || item.text.isEmpty())
            return;
        // As the page is drawn: each wrapped line apart, else the text whole.
        if (item.lines.size() > 1)
            for (const QString &line : item.lines)
                shapeText(item.font, line);
        else
            shapeText(item.font, item.text);
    };
    for (const PlacedBand &band : page.bands)
        for (const PlacedItem &item : band.items)
            shapeItem(item);
    for (const PlacedItem &item : page.extras)
        shapeItem(item);
}

} // namespace zevra::reports
