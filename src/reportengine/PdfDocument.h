#pragma once

#include "reportengine/PdfFile.h"
#include "reportengine/PdfFonts.h"
#include "reportengine/PdfPaintDevice.h"
#include "reportengine/PdfStructure.h"
#include "reportengine/LayoutRun.h"
#include "reportengine/ReportLayout.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace zevra::reports {

class TextShapes;

// A report's pages written as a PDF/A-2b file of our own, tagged: the laid-out
// texts as the glyphs shaped for the layout's resolution, the lines, and what a
// box draws for itself, straight into each page's content; the faces embedded
// as subsets, the metadata in XMP with an sRGB output intent. (Qt's writer
// frames each glyph run apart and compresses at zlib's default level, which
// cost more than laying the pages out.)
class PdfDocument
{
public:
    // The resolution the texts are shaped for: that of printing, so both place each glyph alike.
    static constexpr int dpi = 600;

    PdfDocument(PdfFile::Sink write, const QSizeF &paper, const QString &title);
    // The device whose resolution the page's texts are to be shaped for.
    QPaintDevice *shapingDevice() { return &m_device; }
    // A page as laid out; what it carries once the count is known comes with finishPages().
    void addPage(const LayoutPage &page, TextShapes &shapes);
    void finishPages(const LayoutRun &run, TextShapes &shapes);
    void finish();

private:
    // A page's drawing, in its device space, and what it draws with.
    struct Drawn
    {
        QByteArray content;
        QByteArray shadings;
        std::set<int> fonts;
    };
    Drawn draw(const LayoutPage &page, TextShapes &shapes);
    QByteArray resources(const Drawn &drawn, const QByteArray &more = {}) const;
    QByteArray pageLines(const LayoutPage &page) const;
    void pageBoxes(const LayoutPage &page, QByteArray &content, QByteArray &shadings, std::set<int> &fonts);
    void pageTexts(const LayoutPage &page, TextShapes &shapes, QByteArray &content, std::set<int> &fonts);
    void noteDescription(const LayoutPage &page);
    QByteArray metadata(const QByteArray &created) const;
    int outputIntent();

    PdfFile m_file;
    PdfFonts m_fonts;
    PdfStructure m_structure;
    PdfPaintDevice m_device;
    QSizeF m_paper;
    QString m_title;
    QString m_description;
    int m_pagesNumber;
    std::vector<int> m_pages;
    std::vector<int> m_finishes; // each page's form of what it carries once finished
};

} // namespace zevra::reports
