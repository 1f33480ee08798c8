#pragma once

#include "reportengine/ReportFonts.h"
#include "reportengine/ReportLayout.h"
#include "reportengine/ShapingAhead.h"

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>
#include <functional>

class QPaintDevice;

namespace zevra::reports {

// The fonts and the shaped texts of one paint device, kept while its pages are
// drawn: a report repeats its faces on every item and its headings, dates,
// codes and hours on every page, and shaping them again for each is most of
// what drawing a page costs.
class TextShapes
{
public:
    // A text laid out on one line at the device's resolution, its glyphs
    // placed from the line's top left corner.
    struct Shaped
    {
        QList<QGlyphRun> runs;
        double width = 0;
    };

    explicit TextShapes(QPaintDevice *device) : m_device(device) {}

    // A text laid out as QPainter::drawText lays out one line at the top of its box.
    static Shaped shape(const QFont &font, QPaintDevice *device, const QString &text);

    // Each line of a text item, in device units (dots per mm given), with the box it stands in.
    static void forEachLine(const PlacedItem &item, double kx, double ky, const std::function<void(const QRectF &, const QString &)> &line);
    // Where a shaped line starts in its box, as its alignment puts it.
    static double lineStart(const Shaped &shaped, const QRectF &box, Qt::Alignment alignment);

    const QFont &font(const FontSpec &wanted);
    const Shaped &shaped(const FontSpec &wanted, const QString &text);
    // Texts shaped on another thread at this device's resolution, taken
    // instead of shaping them again here.
    void adopt(ShapingAhead::Store store) { m_ahead = std::move(store); }

private:
    struct Face
    {
        QFont font;
        QRawFont own; // the face's own font, that of the texts shaped ahead
        QHash<QString, Shaped> texts;
    };
    Face &face(const FontSpec &wanted);

    QPaintDevice *m_device;
    QHash<FontSpec, Face> m_faces;
    // The face asked for last: a page asks for the same one item after item.
    const FontSpec *m_lastSpec = nullptr;
    Face *m_lastFace = nullptr;
    qsizetype m_texts = 0;
    ShapingAhead::Store m_ahead;
};

} // namespace zevra::reports
