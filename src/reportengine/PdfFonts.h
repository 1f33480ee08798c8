#pragma once

#include <QByteArray>
#include <QRawFont>
#include <memory>
#include <vector>

namespace zevra::reports {

class PdfFile;

// The faces a PDF file shows, each embedded once whatever its sizes, as a
// subset of the glyphs the file uses (HarfBuzz's subsetter, the glyphs keeping
// their numbers, so a page's text is written before the subset is known),
// tagged as a subset, with the widths and the map back to Unicode that make
// the text searchable and copyable. TrueType outlines go in as they are, CFF
// outlines (P052) inside their OpenType font.
class PdfFonts
{
public:
    explicit PdfFonts(PdfFile &file);
    ~PdfFonts();
    PdfFonts(const PdfFonts &) = delete;
    PdfFonts &operator=(const PdfFonts &) = delete;

    // The face of a font of any size, by index; its object number is taken on first sight.
    int faceOf(const QRawFont &font);
    int objectNumber(int face) const;
    // "/F0": its name in a page's resources.
    QByteArray resourceName(int face) const;
    // A glyph of the font as the file's face has it, with its advance in
    // thousandths of the size; marks it used.
    struct Glyph
    {
        quint32 index = 0;
        double advance = 0;
    };
    Glyph use(int face, quint32 glyph);
    // A face whose font Qt took from a Type 1 file (no tables to embed) is
    // embedded from the OpenType file of the same face, its glyphs found by
    // the characters they show: the texts drawn must be told first.
    void learn(int face, const QString &text);
    // Every face, subset to the glyphs used.
    void writeAll();

private:
    class Face;
    PdfFile &m_file;
    std::vector<std::unique_ptr<Face>> m_faces;
    std::vector<std::pair<QRawFont, int>> m_seen;
};

} // namespace zevra::reports
