#pragma once

#include "reportengine/ReportFonts.h"
#include "reportengine/ReportLayout.h"

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <utility>
#include <vector>

namespace zevra::reports {

// The texts of laid-out pages shaped for a device's resolution before the
// pages are drawn, on a thread other than the one that draws: shaping each
// new name is most of what drawing a timesheet's page costs on our side, and
// until the last page is laid out the drawing cannot start anyway.
// An object of this class lives and dies on its one thread (a font's engines
// belong to the thread that made them); what it hands over is plain glyphs of
// the face's own font, without any font object. A text that needs glyphs of
// another font (a character the face lacks) is left to be shaped when drawn.
class ShapingAhead
{
public:
    struct Glyphs
    {
        std::vector<quint32> indexes;
        std::vector<QPointF> positions; // from the line's top left corner
        double width = 0;
    };
    using Store = QHash<FontSpec, QHash<QString, Glyphs>>;

    // Past this many texts the rest are shaped when drawn: the memory stays bounded.
    static constexpr qsizetype mostTexts = 20000;

    ShapingAhead(int dpiX, int dpiY);
    ShapingAhead(const ShapingAhead &) = delete;
    ShapingAhead &operator=(const ShapingAhead &) = delete;

    void shapePage(const LayoutPage &page);
    Store takeStore() { return std::exchange(m_store, {}); }

private:
    struct Face
    {
        QFont font;
        QRawFont own;
    };
    void shapeText(const FontSpec &font, const QString &text);

    QImage m_device;
    bool m_usable = false;
    QHash<FontSpec, Face> m_faces;
    Store m_store;
    qsizetype m_count = 0;
};

} // namespace zevra::reports
