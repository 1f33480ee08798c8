#include "reportengine/PdfTextWriter.h"

#include "reportengine/PdfFonts.h"
#include "reportengine/PdfSyntax.h"

#include <cmath>

namespace zevra::reports {

namespace {
// A pen movement below this (thousandths of the size) is not written, the pen keeping count of what
// it left out: at most a sixth of a dot at ten points, far under a printer's; 2 rather than 0.5 took 2 %
// off the month's timesheet, the texts reading back the same.
constexpr double leastMove = 2.0;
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
        // In the text space's hundredths (see line()), the size as it was written to two decimals.
        pdf::appendNumber(m_out, double(std::llround(size * 100)));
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
    // Each line's start in whole hundredths of the user space: the text space counts in them, so
    // that a move from the line before is a whole number a reader adds exactly (a text in the same
    // column of every row then stands at the very same place), and a table's rows and columns
    // repeat their moves, which deflate packs.
    const long long x = std::llround((origin.x() + positions[0].x()) * 100);
    const long long y = std::llround((origin.y() + positions[0].y()) * 100);
    if (!m_placed)
        // The text space turned upright again in the page's downward space.
        m_out += "0.01 0 0 -0.01 0 0 Tm ";
    pdf::appendNumber(m_out, double(x - m_lineX));
    pdf::appendNumber(m_out, double(m_lineY - y));
    m_out += "Td";
    m_placed = true;
    m_lineX = x;
    m_lineY = y;
    const qsizetype open = m_out.size();
    m_out += "[<";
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
        m_out.remove(open, 1);
        m_out.chop(5);
        m_out += ">Tj\n";
    }
}

} // namespace zevra::reports
