#include "reportengine/PdfTextWriter.h"

#include "reportengine/PdfFonts.h"
#include "reportengine/PdfSyntax.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
        raw(m_fonts.resourceName(m_face));
        char number[pdf::mostNumberChars + 1] = {' '};
        raw(std::string_view(number, std::size_t(pdf::writeNumber(number + 1, size) - number)));
        raw("Tf\n");
    }
    // A line is the glyphs on one baseline.
    qsizetype start = 0;
    for (qsizetype i = 1; i <= count; ++i)
        if (i == count || positions[i].y() != positions[start].y()) {
            line(glyphs + start, positions + start, i - start, origin);
            start = i;
        }
}

void PdfTextWriter::rawInteger(int value)
{
    char digits[16];
    raw(std::string_view(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)));
}

void PdfTextWriter::flush()
{
    if (m_pending.empty())
        return;
    m_out.append(m_pending.data(), qsizetype(m_pending.size()));
    m_pending.clear();
}

void PdfTextWriter::line(const quint32 *glyphs, const QPointF *positions, qsizetype count, const QPointF &origin)
{
    // Room for it all first: its digits and a move before each glyph.
    constexpr int perGlyph = 4 + 2 + pdf::mostNumberChars;
    const std::size_t begin = m_pending.size();
    m_pending.resize(begin + std::size_t(count) * perGlyph + 2 * pdf::mostNumberChars + 32);
    char *const start = m_pending.data() + begin;
    char *at = start;
    auto put = [&at](const char *text, int length) {
        std::memcpy(at, text, std::size_t(length));
        at += length;
    };
    // The text space turned upright again in the page's downward space.
    put("1 0 0 -1 ", 9);
    at = pdf::writeNumber(at, origin.x() + positions[0].x());
    at = pdf::writeNumber(at, origin.y() + positions[0].y());
    put("Tm[<", 4);
    char *const bracket = at - 2;
    double pen = positions[0].x();
    bool moved = false;
    for (qsizetype i = 0; i < count; ++i) {
        const double move = (pen - positions[i].x()) * 1000 / m_size;
        if (std::abs(move) >= leastMove) {
            *at++ = '>';
            at = pdf::writeNumber(at, move);
            *at++ = '<';
            pen -= std::round(move * 100) / 100 * m_size / 1000;
            moved = true;
        }
        // The empty glyph of a character the face lacks is left out, its place kept.
        const PdfFonts::Glyph glyph = m_fonts.use(m_face, glyphs[i]);
        if (glyph.index == 0)
            continue;
        at = pdf::writeHex4(at, glyph.index);
        pen += glyph.advance * m_size / 1000;
    }
    if (moved) {
        put(">]TJ\n", 5);
    } else {
        // One string and no movement: the shorter form.
        std::memmove(bracket, bracket + 1, std::size_t(at - bracket - 1));
        --at;
        put(">Tj\n", 4);
    }
    m_pending.resize(std::size_t(at - m_pending.data()));
}

} // namespace zevra::reports
