#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRawFont>
#include <set>
#include <string>
#include <string_view>

namespace zevra::reports {

class PdfFonts;

// Glyphs already shaped and placed, written into a text object of a content
// stream whose user space has its y axis downwards (as the page's device):
// each line of glyphs is one string, placed by its move from the line before, its glyphs where they were placed by
// moving the pen between them only where their advances would not take it.
// What it writes (and what is given to raw()) is gathered and goes into the
// content at once by flush() or at the end of its life: a page has hundreds of
// short texts, and adding to the content piece by piece cost more than the glyphs.
class PdfTextWriter
{
public:
    PdfTextWriter(QByteArray &out, PdfFonts &fonts, std::set<int> &usedFonts) : m_out(out), m_fonts(fonts), m_usedFonts(usedFonts) {}
    ~PdfTextWriter() { flush(); }
    PdfTextWriter(const PdfTextWriter &) = delete;
    PdfTextWriter &operator=(const PdfTextWriter &) = delete;

    // Baseline points from an origin, inside BT ... ET; the text they show.
    void glyphs(const QRawFont &font, const quint32 *glyphs, const QPointF *positions, qsizetype count, const QString &text,
                const QPointF &origin = {});
    // Content of another kind (marks, operators) in its place among the texts.
    void raw(const char *text) { m_pending.append(text); }
    void raw(std::string_view text) { m_pending.append(text); }
    void raw(const QByteArray &text) { m_pending.append(text.constData(), std::size_t(text.size())); }
    void rawInteger(int value);
    // Everything gathered so far into the content.
    void flush();
    // The text state is forgotten (after Q): the next glyphs set their face again.
    void forgetState() { m_face = -1; }

private:
    void line(const quint32 *glyphs, const QPointF *positions, qsizetype count, const QPointF &origin);

    QByteArray &m_out;
    PdfFonts &m_fonts;
    std::set<int> &m_usedFonts;
    QRawFont m_lastFont;
    int m_lastFace = -1;
    int m_face = -1;
    double m_size = 0;
    std::string m_pending;
    // Where the last line began, in hundredths of the user space: the next moves from it.
    bool m_placed = false;
    long long m_lineX = 0;
    long long m_lineY = 0;
};

} // namespace zevra::reports
