#pragma once

#include <QGlyphRun>
#include <QLineF>
#include <QPointF>
#include <QRawFont>
#include <vector>

class QPainter;

namespace zevra::reports {

// What a page draws, gathered so that it reaches the device in a few calls:
// the glyphs of one face as one run, the lines of one width as one stroke.
// The PDF writer opens a text object, with its colour and face, for every
// glyph run it is given, and strokes every line call apart; on a timesheet's
// page of a hundred short texts that framing outweighed the glyphs.
// Each glyph keeps the exact position it would have drawn alone.
class DrawingBatch
{
public:
    void addGlyphs(const QPointF &origin, const QGlyphRun &run);
    void addLine(const QLineF &line, double width);
    // Draws what was gathered (lines first, texts over them) and starts empty.
    void flush(QPainter &painter);
    // The pen of every line of a width, black with flat ends, kept while it is that.
    static void useLinePen(QPainter &painter, double width);

private:
    struct Face
    {
        QRawFont font;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
    };
    struct Stroke
    {
        double width = 0;
        std::vector<QLineF> lines;
    };
    Face &face(const QRawFont &font);
    Stroke &stroke(double width);

    std::vector<Face> m_faces;
    std::vector<Stroke> m_strokes;
};

} // namespace zevra::reports
