#include "reportengine/DrawingBatch.h"

#include <QPainter>
#include <QPen>

namespace zevra::reports {

DrawingBatch::Face &DrawingBatch::face(const QRawFont &font)
{
    for (Face &face : m_faces)
        if (face.font == font)
            return face;
    m_faces.push_back(Face{font, {}, {}});
    return m_faces.back();
}

DrawingBatch::Stroke &DrawingBatch::stroke(double width)
{
    for (Stroke &stroke : m_strokes)
        if (stroke.width == width)
            return stroke;
    m_strokes.push_back(Stroke{width, {}});
    return m_strokes.back();
}

void DrawingBatch::addGlyphs(const QPointF &origin, const QGlyphRun &run)
{
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    Face &into = face(run.rawFont());
    const qsizetype count = std::min(glyphs.size(), positions.size());
    for (qsizetype i = 0; i < count; ++i) {
        into.glyphs.push_back(glyphs[i]);
        // The sum QPainter::drawGlyphRun would make of the run drawn at origin.
        into.positions.push_back(origin + positions[i]);
    }
}

void DrawingBatch::useLinePen(QPainter &painter, double width)
{
    // Set only when it differs: each change of pen is written into the page again.
    const QPen &current = painter.pen();
    if (current.widthF() == width && current.color() == Qt::black && current.capStyle() == Qt::FlatCap)
        return;
    QPen pen(Qt::black);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
}

void DrawingBatch::addLine(const QLineF &line, double width) { stroke(width).lines.push_back(line); }

void DrawingBatch::flush(QPainter &painter)
{
    for (Stroke &stroke : m_strokes) {
        useLinePen(painter, stroke.width);
        painter.drawLines(stroke.lines.data(), int(stroke.lines.size()));
    }
    m_strokes.clear();
    if (!m_faces.empty() && painter.pen().color() != Qt::black)
        painter.setPen(Qt::black);
    for (Face &face : m_faces) {
        QGlyphRun run;
        run.setRawFont(face.font);
        run.setRawData(face.glyphs.data(), face.positions.data(), int(face.glyphs.size()));
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    m_faces.clear();
}

} // namespace zevra::reports
