#include "reportengine/PdfTextWriter.h"

#include "reportengine/PdfFonts.h"
#include "reportengine/PdfSyntax.h"

#include <cmath>

namespace zevra::reports {

namespace {
// A pen movement below this (thousandths of the size) is not written: far under a printer's dot.
constexpr double leastMove = 0.5;
} // namespace

void PdfTextWriter::glyphs(const QRawFont &font, const quint32 *glyphs, const QPointF *positions, qsizetype count, const QString &text,
                           const QPointF &origin)
{
    if (count <= 0)
        return;
    if (m_lastFace < 0 || !(font == m_lastFont)) {
        m_lastFont = font;
        m_lastFace = m_fonts.faceOf(font);
    }
    m_fonts.learn(m_lastFace, text);
    const double size = font.pixelSize();
    if (m_lastFace != m_face || size != m_size) {
        m_face = m_lastFace;
        m_size = size;
        m_usedFonts.insert(m_face);
        m_out += m_fonts.resourceName(m_face) + ' ';
        pdf::appendNumber(m_out, size);
        m_out += "Tf\n";
    }
    // A line is the glyphs on one baseline.
    qsizetype start = 0;
    for (qsizetype i = 1; i <= count; ++i)
        if (i == count || positions[i].y() != positions[start].y()) {
            line(glyphs + start, positions + start, i - start, origin);
            start = i;
        }
}

void PdfTextWriter::line(const quint32 *glyphs, const QPointF *positions, qsizetype count, const QPointF &origin)
{
    // The text space turned upright again in the page's downward space.
    m_out += "1 0 0 -1 ";
    pdf::appendNumber(m_out, origin.x() + positions[0].x());
    pdf::appendNumber(m_out, origin.y() + positions[0].y());
    m_out += "Tm[<";
    double pen = positions[0].x();
    bool moved = false;
    for (qsizetype i = 0; i < count; ++i) {
        const double move = (pen - positions[i].x()) * 1000 / m_size;
        if (std::abs(move) >= leastMove) {
            m_out += '>';
            pdf::appendNumber(m_out, move);
            m_out += '<';
            pen -= std::round(move * 100) / 100 * m_size / 1000;
            moved = true;
        }
        // The empty glyph of a character the face lacks is left out, its place kept.
        const PdfFonts::Glyph glyph = m_fonts.use(m_face, glyphs[i]);
        if (glyph.index == 0)
            continue;
        pdf::appendHex4(m_out, glyph.index);
        pen += glyph.advance * m_size / 1000;
    }
    m_out += ">]TJ\n";
    if (!moved) {
        // One string and no movement: the shorter form.
        const qsizetype at = m_out.lastIndexOf("Tm[<");
        m_out.remove(at + 2, 1);
        m_out.chop(5);
        m_out += ">Tj\n";
    }
}

} // namespace zevra::reports
