#include "reportengine/PdfTextWriter.h"

#include "reportengine/PdfFonts.h"
#include "reportengine/PdfSyntax.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
        raw(m_fonts.resourceName(m_face));
        // In the text space's hundredths (see line()), the size as it was written to two decimals.
        char number[pdf::mostNumberChars + 1] = {' '};
        raw(std::string_view(number, std::size_t(pdf::writeNumber(number + 1, double(std::llround(size * 100))) - number)));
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
    m_pending.resize(begin + std::size_t(count) * perGlyph + 2 * pdf::mostNumberChars + 64);
    char *const start = m_pending.data() + begin;
    char *at = start;
    auto put = [&at](const char *text, int length) {
        std::memcpy(at, text, std::size_t(length));
        at += length;
    };
    // Each line's start in whole hundredths of the user space: the text space counts in them, so
    // that a move from the line before is a whole number a reader adds exactly (a text in the same
    // column of every row then stands at the very same place), and a table's rows and columns
    // repeat their moves, which deflate packs.
    const long long x = std::llround((origin.x() + positions[0].x()) * 100);
    const long long y = std::llround((origin.y() + positions[0].y()) * 100);
    if (!m_placed)
        // The text space turned upright again in the page's downward space.
        put("0.01 0 0 -0.01 0 0 Tm ", 22);
    at = pdf::writeNumber(at, double(x - m_lineX));
    at = pdf::writeNumber(at, double(m_lineY - y));
    put("Td[<", 4);
    m_placed = true;
    m_lineX = x;
    m_lineY = y;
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
