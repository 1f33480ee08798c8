#include "reportengine/PdfDocument.h"

#include "reportengine/PdfSyntax.h"
#include "reportengine/PdfTextWriter.h"
#include "reportengine/TextShapes.h"

#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <map>

namespace zevra::reports {

namespace {

// sRGB, from Debian's icc-profiles-free: the colour space the pages' RGB means.
const QString srgbProfile = QStringLiteral("/usr/share/color/icc/sRGB.icc");
const QString producer = QStringLiteral("Зевра");
constexpr double pointsPerMm = 72 / 25.4;
constexpr double dotsPerMm = PdfDocument::dpi / 25.4;

QString xmlEscaped(const QString &text) { return text.toHtmlEscaped(); }

// Every item of a page: its bands' in order, then what the finished page carries.
template <typename Take> void forEachItem(const LayoutPage &page, Take take)
{
    for (const PlacedBand &band : page.bands)
        for (const PlacedItem &item : band.items)
            take(item);
    for (const PlacedItem &item : page.extras)
        take(item);
}

} // namespace

PdfDocument::PdfDocument(PdfFile::Sink write, const QSizeF &paper, const QString &title)
    : m_file(std::move(write)), m_fonts(m_file), m_structure(m_file), m_device(paper, dpi), m_paper(paper), m_title(title),
      m_pagesNumber(m_file.reserve())
{
}

// Every line of the page, one stroke per width (a rule of a table is no content of the structure).
QByteArray PdfDocument::pageLines(const LayoutPage &page) const
{
    std::map<double, QByteArray> byWidth;
    auto take = [&](const PlacedItem &item) {
        if (item.kind != PlacedItem::Kind::Line)
            return;
        QByteArray &out = byWidth[std::max(item.penWidth * dotsPerMm, 1.0)];
        // To the whole dot (a 600th of an inch): the hundredths are more than paper shows, and deflate
        // packs the repeated rows of a table's rules far tighter without them.
        auto dot = [&](double mm) { pdf::appendNumber(out, std::round(mm * dotsPerMm)); };
        dot(item.line.x1());
        dot(item.line.y1());
        out += "m ";
        dot(item.line.x2());
        dot(item.line.y2());
        out += "l\n";
    };
    forEachItem(page, take);
    if (byWidth.empty())
        return {};
    QByteArray out("/Artifact BMC\n");
    for (const auto &[width, lines] : byWidth) {
        pdf::appendNumber(out, width);
        out += "w\n" + lines + "S\n";
    }
    return out + "EMC\n";
}

void PdfDocument::pageBoxes(const LayoutPage &page, QByteArray &content, QByteArray &shadings, std::set<int> &fonts)
{
    auto draw = [&](const PlacedItem &item) {
        if (item.kind != PlacedItem::Kind::Box || !item.painter)
            return;
        const PdfStructure::Mark mark = m_structure.figure(item.text);
        content += "/Figure<</MCID " + QByteArray::number(mark.id) + ">>BDC\n";
        m_device.engine().setTarget({&content, &m_file, &m_fonts, &fonts, &shadings});
        QPainter painter(&m_device);
        (*item.painter)(painter, QRectF(item.rect.left() * dotsPerMm, item.rect.top() * dotsPerMm, item.rect.width() * dotsPerMm,
                                        item.rect.height() * dotsPerMm));
        painter.end();
        content += "EMC\n";
    };
    forEachItem(page, draw);
}

void PdfDocument::pageTexts(const LayoutPage &page, TextShapes &shapes, QByteArray &content, std::set<int> &fonts)
{
    PdfTextWriter writer(content, m_fonts, fonts);
    auto write = [&](const PlacedItem &item) {
        TextShapes::forEachLine(item, dotsPerMm, dotsPerMm, [&](const QRectF &box, const QString &text) {
            const TextShapes::Shaped &shaped = shapes.shaped(item.font, text);
            const QPointF origin(TextShapes::lineStart(shaped, box, item.alignment), box.top());
            for (const QGlyphRun &run : shaped.runs) {
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                writer.glyphs(run.rawFont(), glyphs.constData(), positions.constData(), std::min(glyphs.size(), positions.size()), text,
                              origin);
            }
        });
    };
    // Marked in reading order; written face by face, each face's texts in that order, as Qt's writer
    // draws a page gathered (DrawingBatch), so that a reader's guess at the columns comes out the same.
    struct Marked
    {
        enum class Kind { Content, RepeatedHeader, PageExtra };
        const PlacedItem *item;
        Kind kind;
        const char *role = nullptr; // of content
        int id = -1;
    };
    auto begin = [&](const Marked &marked) {
        switch (marked.kind) {
        case Marked::Kind::Content:
            writer.raw("/");
            writer.raw(marked.role);
            writer.raw("<</MCID ");
            writer.rawInteger(marked.id);
            writer.raw(">>BDC\n");
            break;
        case Marked::Kind::RepeatedHeader:
            writer.raw("/Artifact<</Type/Pagination/Subtype/Header>>BDC\n");
            break;
        case Marked::Kind::PageExtra: // what the finished page carries (its number): pagination, not content
            writer.raw("/Artifact<</Type/Pagination>>BDC\n");
            break;
        }
    };
    std::vector<std::pair<FontSpec, std::vector<Marked>>> byFace;
    auto keep = [&](const Marked &marked) {
        auto face = std::find_if(byFace.begin(), byFace.end(), [&](const auto &f) { return f.first == marked.item->font; });
        if (face == byFace.end())
            face = byFace.insert(byFace.end(), {marked.item->font, {}});
        face->second.push_back(marked);
    };
    for (qsizetype b = 0; b < page.bands.size(); ++b) {
        const PlacedBand &band = page.bands[b];
        const auto next = std::find_if(page.bands.begin() + b + 1, page.bands.end(), PdfStructure::hasText);
        m_structure.beginBand(band, next == page.bands.end() ? nullptr : &*next);
        for (const PlacedItem &item : band.items) {
            if (item.kind != PlacedItem::Kind::Text || item.text.isEmpty())
                continue;
            const PdfStructure::Mark mark = m_structure.text(item);
            if (mark.artifact)
                keep({&item, Marked::Kind::RepeatedHeader});
            else
                keep({&item, Marked::Kind::Content, mark.role, mark.id});
        }
    }
    for (const PlacedItem &item : page.extras)
        if (item.kind == PlacedItem::Kind::Text && !item.text.isEmpty())
            keep({&item, Marked::Kind::PageExtra});
    writer.raw("BT\n");
    for (const auto &[font, items] : byFace)
        for (const Marked &marked : items) {
            begin(marked);
            write(*marked.item);
            writer.raw("EMC\n");
        }
    writer.raw("ET\n");
    writer.flush();
}

// The first page's title says what the file holds and for when (its period).
void PdfDocument::noteDescription(const LayoutPage &page)
{
    QStringList texts;
    for (const PlacedBand &band : page.bands)
        if (band.kind == BandKind::Title)
            for (const PlacedItem &item : band.items)
                if (item.kind == PlacedItem::Kind::Text && !item.text.trimmed().isEmpty())
                    texts << item.text.simplified();
    m_description = texts.join(u' ');
}

PdfDocument::Drawn PdfDocument::draw(const LayoutPage &page, TextShapes &shapes)
{
    Drawn drawn;
    drawn.content.reserve(16384);
    drawn.content += pageLines(page);
    pageBoxes(page, drawn.content, drawn.shadings, drawn.fonts);
    pageTexts(page, shapes, drawn.content, drawn.fonts);
    return drawn;
}

QByteArray PdfDocument::resources(const Drawn &drawn, const QByteArray &more) const
{
    QByteArray out("<<");
    if (!drawn.fonts.empty()) {
        out += "/Font<<";
        for (int face : drawn.fonts) {
            out += m_fonts.resourceName(face) + ' ';
            PdfFile::appendRef(out, m_fonts.objectNumber(face));
        }
        out += ">>";
    }
    if (!drawn.shadings.isEmpty())
        out += "/Shading<<" + drawn.shadings + ">>";
    return out + more + ">>";
}

void PdfDocument::addPage(const LayoutPage &page, TextShapes &shapes)
{
    if (m_pages.empty())
        noteDescription(page);
    const int number = m_file.reserve();
    m_pages.push_back(number);
    // What the page carries once the page count is known is drawn into a form of its own, written then.
    const int finish = m_file.reserve();
    m_finishes.push_back(finish);
    m_structure.beginPage(number);
    Drawn drawn = draw(page, shapes);
    const int key = m_structure.endPage();
    // The page's device space: dots from the paper's top left corner, downwards.
    QByteArray content;
    content.reserve(drawn.content.size() + 64);
    pdf::appendNumber(content, 72.0 / dpi);
    content += "0 0 ";
    pdf::appendNumber(content, -72.0 / dpi);
    content += "0 ";
    pdf::appendNumber(content, m_paper.height() * pointsPerMm);
    content += "cm\n";
    content += drawn.content;
    content += "/Fin Do\n";
    const int contents = m_file.reserve();
    m_file.putStream(contents, {}, content);

    QByteArray &dict = m_file.objectBody(number);
    dict += "<</Type/Page/Parent ";
    PdfFile::appendRef(dict, m_pagesNumber);
    dict += "/MediaBox[0 0 ";
    pdf::appendNumber(dict, m_paper.width() * pointsPerMm);
    pdf::appendNumber(dict, m_paper.height() * pointsPerMm);
    dict += "]/Contents ";
    PdfFile::appendRef(dict, contents);
    dict += "/Resources";
    dict += resources(drawn, "/XObject<</Fin " + PdfFile::ref(finish) + ">>");
    if (key >= 0)
        dict += "/StructParents " + QByteArray::number(key);
    dict += "/Tabs/S>>";
}

void PdfDocument::finishPages(const LayoutRun &run, TextShapes &shapes)
{
    const int count = int(m_pages.size());
    for (int i = 0; i < count; ++i) {
        LayoutPage finished;
        run.finishPage(finished, i, count);
        m_structure.beginPage(m_pages[std::size_t(i)], m_finishes[std::size_t(i)]);
        const Drawn drawn = draw(finished, shapes);
        const int key = m_structure.endPage();
        // The whole paper in whole dots, rounded out; a form's /Type is optional, and this one is on every page.
        QByteArray entries("/Subtype/Form/BBox[0 0 ");
        pdf::appendNumber(entries, std::ceil(m_paper.width() * dotsPerMm));
        pdf::appendNumber(entries, std::ceil(m_paper.height() * dotsPerMm));
        entries.chop(1);
        entries += "]/Resources" + resources(drawn);
        if (key >= 0)
            entries += "/StructParents " + QByteArray::number(key);
        m_file.putStream(m_finishes[std::size_t(i)], entries, drawn.content);
    }
}

QByteArray PdfDocument::metadata(const QByteArray &created) const
{
    QString xmp = QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF) + QStringLiteral(
        "\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
        "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
        "<dc:format>application/pdf</dc:format>\n");
    auto alternative = [&](const char *element, const QString &text) {
        if (!text.isEmpty())
            xmp += QStringLiteral("<%1><rdf:Alt><rdf:li xml:lang=\"x-default\">%2</rdf:li></rdf:Alt></%1>\n")
                       .arg(QLatin1String(element), xmlEscaped(text));
    };
    alternative("dc:title", m_title);
    alternative("dc:description", m_description);
    const QString date = QString::fromLatin1(created);
    xmp += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n<xmp:CreateDate>%2</xmp:CreateDate>\n"
                          "<xmp:ModifyDate>%2</xmp:ModifyDate>\n<pdf:Producer>%1</pdf:Producer>\n")
               .arg(producer, date);
    if (QFile::exists(srgbProfile))
        xmp += QStringLiteral("<pdfaid:part>2</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n");
    xmp += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>\n");
    return xmp.toUtf8();
}

// The sRGB profile as the file's output intent; 0 when the profile is not there (then the file claims no PDF/A).
int PdfDocument::outputIntent()
{
    QFile profile(srgbProfile);
    if (!profile.open(QIODevice::ReadOnly))
        return 0;
    const int number = m_file.reserve();
    m_file.putStream(number, "/N 3", profile.readAll());
    return number;
}

void PdfDocument::finish()
{
    m_fonts.writeAll();
    QByteArray kids("[");
    for (int page : m_pages)
        kids += PdfFile::ref(page) + ' ';
    m_file.putObject(m_pagesNumber, "<</Type/Pages/Kids" + kids + "]/Count " + QByteArray::number(qsizetype(m_pages.size())) + ">>");
    m_structure.finish();

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray created = now.toString(Qt::ISODate).toLatin1();
    const int metadata = m_file.reserve();
    m_file.putStream(metadata, "/Type/Metadata/Subtype/XML", this->metadata(created), false);
    QByteArray catalog = "<</Type/Catalog/Pages " + PdfFile::ref(m_pagesNumber) + "/Metadata " + PdfFile::ref(metadata) +
                         "/StructTreeRoot " + PdfFile::ref(m_structure.rootNumber()) +
                         "/MarkInfo<</Marked true>>/Lang(uk-UA)/ViewerPreferences<</DisplayDocTitle true>>";
    if (const int profile = outputIntent())
        catalog += "/OutputIntents[<</Type/OutputIntent/S/GTS_PDFA1/OutputConditionIdentifier(sRGB IEC61966-2.1)"
                   "/Info(sRGB IEC61966-2.1)/DestOutputProfile " +
                   PdfFile::ref(profile) + ">>]";
    const int root = m_file.reserve();
    m_file.putObject(root, catalog + ">>");

    const QByteArray date = "(D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)";
    QByteArray info = "<</Creator" + pdf::textString(producer) + "/Producer" + pdf::textString(producer) + "/CreationDate" + date +
                      "/ModDate" + date;
    if (!m_title.isEmpty())
        info += "/Title" + pdf::textString(m_title);
    if (!m_description.isEmpty())
        info += "/Subject" + pdf::textString(m_description);
    const int infoNumber = m_file.reserve();
    m_file.putObject(infoNumber, info + ">>");
    const QByteArray id = '<' + QUuid::createUuid().toRfc4122().toHex() + '>';
    m_file.finish("/Root " + PdfFile::ref(root) + "/Info " + PdfFile::ref(infoNumber) + "/ID[" + id + id + ']');
}

} // namespace zevra::reports
