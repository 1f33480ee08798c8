#include "reportengine/PdfStructure.h"

#include "reportengine/PdfFile.h"
#include "reportengine/PdfSyntax.h"

#include <algorithm>

namespace zevra::reports {

PdfStructure::PdfStructure(PdfFile &file) : m_file(file), m_root(file.reserve()), m_document(file.reserve()) {}

void PdfStructure::beginPage(int pageObject, int stream)
{
    m_page = pageObject;
    m_stream = stream;
    m_elements.clear();
    m_marks.clear();
    m_table = -1;
    m_row = -1;
    m_pageBegun = false;
    m_headersOnPage = 0;
    // The table the last page ended in goes on here, unless what begins the page says otherwise.
    if (m_carried && !stream) {
        m_elements.push_back(std::move(*m_carried));
        m_table = 0;
    } else if (m_carried) {
        writeElement(*m_carried, m_document);
    }
    m_carried.reset();
}

namespace {

QStringList textsOf(const PlacedBand &band)
{
    QStringList texts;
    for (const PlacedItem &item : band.items)
        if (item.kind == PlacedItem::Kind::Text && !item.text.isEmpty())
            texts << item.text;
    return texts;
}

} // namespace

PdfStructure::Element &PdfStructure::add(const char *role, int parent)
{
    Element e;
    e.role = role;
    e.number = m_file.reserve();
    e.parent = parent;
    // In reading order, though a table is written only once it ends.
    if (parent < 0)
        m_documentKids.push_back(e.number);
    m_elements.push_back(std::move(e));
    return m_elements.back();
}

PdfStructure::Mark PdfStructure::mark(const char *role, int parent, const QString &alternative)
{
    Element &e = add(role, parent < 0 ? -1 : parent);
    e.markId = int(m_marks.size());
    e.alternative = alternative;
    m_marks.push_back(e.number);
    if (parent >= 0)
        m_elements[std::size_t(parent)].kids.push_back(e.number);
    return {role, e.markId};
}

// A page's title or its table's header rows printed again on the next page are that page's
// header, no new content: the table goes on across the page.
bool PdfStructure::repeatsHeader(const PlacedBand &band)
{
    if (band.kind == BandKind::Title) {
        QStringList texts = textsOf(band);
        if (!texts.isEmpty() && texts == m_titleTexts)
            return true;
        m_titleTexts = std::move(texts);
        return false;
    }
    if (band.kind != BandKind::GroupHeader || m_pageBegun || m_table < 0)
        return false;
    const std::size_t row = m_headersOnPage++;
    return row < m_headerRows.size() && textsOf(band) == m_headerRows[row];
}

bool PdfStructure::hasText(const PlacedBand &band)
{
    return std::any_of(band.items.begin(), band.items.end(),
                       [](const PlacedItem &item) { return item.kind == PlacedItem::Kind::Text && !item.text.isEmpty(); });
}

void PdfStructure::beginBand(const PlacedBand &band, const PlacedBand *next)
{
    if (!hasText(band))
        return;
    m_row = -1;
    m_caption = -1;
    m_repeated = repeatsHeader(band);
    if (m_repeated)
        return;
    if (!m_pageBegun && band.kind != BandKind::Title) {
        m_pageBegun = true;
        // Only rows go on with the table the last page ended in.
        if (band.kind != BandKind::Detail && band.kind != BandKind::SubDetail && band.kind != BandKind::GroupFooter)
            m_table = -1;
    }
    if (band.kind == BandKind::GroupHeader) {
        if (m_bandKind != BandKind::GroupHeader)
            m_headerRows.clear();
        m_headerRows.push_back(textsOf(band));
    }
    // A group header after other bands starts a table of its own.
    if (band.kind == BandKind::GroupHeader && m_bandKind != BandKind::GroupHeader)
        m_table = -1;
    m_bandKind = band.kind;
    // A band the table's header follows names that table: its texts are one heading.
    m_captionBand = band.kind != BandKind::Title && band.kind != BandKind::GroupHeader && next && next->kind == BandKind::GroupHeader;
    if (m_captionBand)
        m_table = -1;
    if (band.kind == BandKind::Title) {
        // The title breaks the table: what follows starts another.
        m_table = -1;
        m_headingSize = 0;
        m_headingTaken = false;
        for (const PlacedItem &item : band.items)
            if (item.kind == PlacedItem::Kind::Text && !item.text.isEmpty())
                m_headingSize = std::max(m_headingSize, item.font.pointSize);
    }
}

PdfStructure::Mark PdfStructure::text(const PlacedItem &item)
{
    if (m_repeated)
        return {"Artifact", -1, true};
    if (m_bandKind == BandKind::Title) {
        const bool heading = !m_headingTaken && item.font.pointSize == m_headingSize;
        m_headingTaken = m_headingTaken || heading;
        return mark(heading ? "H1" : "P", -1);
    }
    if (m_captionBand) {
        if (m_caption < 0) {
            const Mark first = mark("H2", -1);
            m_caption = int(m_elements.size() - 1);
            return first;
        }
        Element &caption = m_elements[std::size_t(m_caption)];
        const int id = int(m_marks.size());
        caption.moreMarkIds.push_back(id);
        m_marks.push_back(caption.number);
        return {caption.role, id};
    }
    if (m_table < 0) {
        add("Table", -1);
        m_table = int(m_elements.size() - 1);
    }
    if (m_row < 0) {
        const int number = add("TR", m_table).number;
        m_elements[std::size_t(m_table)].kids.push_back(number);
        m_row = int(m_elements.size() - 1);
    }
    return mark(m_bandKind == BandKind::GroupHeader ? "TH" : "TD", m_row);
}

PdfStructure::Mark PdfStructure::figure(const QString &alternative) { return mark("Figure", -1, alternative); }

namespace {

// "N 0 R" with no space after it: a name, a dictionary's or an array's end can follow as it stands.
void appendTightRef(QByteArray &out, int number)
{
    PdfFile::appendRef(out, number);
    out.chop(1);
}

// An array of references: "[1 0 R 2 0 R]".
void appendRefArray(QByteArray &out, const std::vector<int> &numbers)
{
    out += '[';
    for (int number : numbers)
        PdfFile::appendRef(out, number);
    if (!numbers.empty())
        out.chop(1);
    out += ']';
}

} // namespace

void PdfStructure::writeElement(const Element &e, int parent)
{
    {
        // Written before the element is begun: an object's body is appended in place until the next one.
        const int attributes = qstrcmp(e.role, "TH") == 0 ? columnHeader() : 0;
        QByteArray &body = m_file.objectBody(e.number);
        body += "<</S/";
        body += e.role;
        body += "/P ";
        appendTightRef(body, parent);
        // The page is named where marked content is: an element of elements finds its pages through them.
        if (e.markId >= 0) {
            body += "/Pg ";
            appendTightRef(body, m_page);
        }
        if (!e.alternative.isEmpty())
            body += "/Alt" + pdf::textString(e.alternative);
        if (attributes) {
            body += "/A ";
            appendTightRef(body, attributes);
        }
        if (e.markId >= 0 && m_stream) {
            body += "/K<</Type/MCR/MCID ";
            body += QByteArray::number(e.markId);
            body += "/Stm ";
            appendTightRef(body, m_stream);
            body += ">>";
        } else if (e.markId >= 0 && !e.moreMarkIds.empty()) {
            body += "/K[";
            body += QByteArray::number(e.markId);
            for (int id : e.moreMarkIds)
                body += ' ' + QByteArray::number(id);
            body += ']';
        } else if (e.markId >= 0) {
            body += "/K ";
            body += QByteArray::number(e.markId);
        } else {
            body += "/K";
            appendRefArray(body, e.kids);
        }
        body += ">>";
    }
}

int PdfStructure::endPage()
{
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        Element &e = m_elements[i];
        // The table still open may go on over the next page.
        if (int(i) == m_table && !m_stream) {
            m_carried = std::move(e);
            continue;
        }
        writeElement(e, e.parent < 0 ? m_document : m_elements[std::size_t(e.parent)].number);
    }
    // What marks nothing (a page's number, an artifact) needs no entry.
    if (m_marks.empty())
        return -1;
    const int array = m_file.reserve();
    appendRefArray(m_file.objectBody(array), m_marks);
    const int key = m_pages++;
    m_parentTree += QByteArray::number(key) + ' ';
    PdfFile::appendRef(m_parentTree, array);
    return key;
}

int PdfStructure::columnHeader()
{
    // One attribute object for every header cell, where each would repeat it.
    if (m_columnHeader == 0) {
        m_columnHeader = m_file.reserve();
        m_file.putObject(m_columnHeader, "<</O/Table/Scope/Column>>");
    }
    return m_columnHeader;
}

void PdfStructure::finish()
{
    if (m_carried)
        writeElement(*m_carried, m_document);
    m_carried.reset();
    QByteArray kids;
    appendRefArray(kids, m_documentKids);
    m_file.putObject(m_document, "<</S/Document/P " + PdfFile::ref(m_root) + "/K" + kids + ">>");
    m_file.putObject(m_root, "<</Type/StructTreeRoot/K " + PdfFile::ref(m_document) + "/ParentTree<</Nums[" + m_parentTree +
                                 "]>>/ParentTreeNextKey " + QByteArray::number(m_pages) + ">>");
}

} // namespace zevra::reports
