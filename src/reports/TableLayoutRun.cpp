#include "reports/TableLayoutRun.h"

#include <algorithm>

namespace zevra::reports {

namespace {

constexpr double titleHeight = 18;
constexpr double headingHeight = 9;
constexpr double rowHeight = 5.5;
constexpr double textTop = 1;
constexpr double padding = 1; // mm between a column's edge and its text

// A text in its fixed box; one too wide for it wraps onto more lines there.
PlacedItem textItem(TextMeasure &measure, const QString &name, const QString &text, const QRectF &rect, const FontSpec &font,
                    Qt::Alignment alignment)
{
    PlacedItem item = fittedText(name, text, rect, font, alignment);
    measure.wrapInBox(item);
    return item;
}

PlacedItem lineItem(const QString &name, double left, double right, double y) { return placedLine(name, QLineF(left, y, right, y)); }

// A row of cells, taller than `height` where a cell's text wraps.
PlacedBand rowBand(TextMeasure &measure, const QString &name, BandKind kind, const QList<TableColumn> &columns, const RowTexts &texts,
                   double left, double top, double height, const FontSpec &font)
{
    PlacedBand band;
    band.name = name;
    band.kind = kind;
    double grown = 0;
    double x = left;
    for (const TableColumn &c : columns) {
        const QRectF box(x + padding, top + textTop, c.width - 2 * padding, height - textTop);
        band.items.push_back(textItem(measure, c.name, texts.value(c.name), box, font, c.number ? Qt::AlignRight : Qt::AlignLeft));
        grown = std::max(grown, band.items.back().rect.height() - box.height());
        x += c.width;
    }
    band.rect = QRectF(left, top, widthOf(columns), height + grown);
    return band;
}

void moveDown(PlacedBand &band, double by)
{
    band.rect.translate(0, by);
    for (PlacedItem &item : band.items) {
        item.rect.translate(0, by);
        item.line.translate(0, by);
    }
}

} // namespace

const QSizeF TableLayoutRun::landscapeA4{297, 210};
const QMarginsF TableLayoutRun::pageMargins{10, 10, 10, 10};

QRectF TableLayoutRun::bandArea() { return ReportLayout::bandAreaOf(landscapeA4, pageMargins); }

double widthOf(const QList<TableColumn> &columns)
{
    double width = 0;
    for (const TableColumn &c : columns)
        width += c.width;
    return width;
}

TableLayoutRun::TableLayoutRun(TableContent content) : m_content(std::move(content))
{
    paper = landscapeA4;
    margins = pageMargins;
    m_area = bandArea();
    layHeadings();
    m_nextGroup = m_content.groups.size();
}

std::optional<LayoutPage> TableLayoutRun::nextPage()
{
    if (m_nextGroup == m_content.groups.size()) {
        if (!cutRows())
            return std::nullopt;
        m_nextGroup = 0;
    }
    return pageOf(m_nextGroup++);
}

void TableLayoutRun::finishPage(LayoutPage &page, int index, int count) const
{
    if (count > 1)
        page.extras.push_back(pageNumberItem(index, count, m_content.fontFamily, paper, margins));
}

// Each column group's headings, all as tall as the tallest, so that every
// page's rows start at the same height.
void TableLayoutRun::layHeadings()
{
    const FontSpec boldFont{m_content.fontFamily, 9, true};
    m_headingsHeight = headingHeight;
    for (const QList<TableColumn> &columns : std::as_const(m_content.groups)) {
        RowTexts texts;
        for (const TableColumn &c : columns)
            texts.insert(c.name, c.heading);
        m_headings << rowBand(m_measure, QStringLiteral("heading"), BandKind::GroupHeader, columns, texts, m_area.left(),
                              m_area.top() + titleHeight, headingHeight, boldFont);
        m_headingsHeight = std::max(m_headingsHeight, m_headings.back().rect.height());
    }
    m_rowsTop = m_area.top() + titleHeight + m_headingsHeight;
}

std::optional<TableLayoutRun::Row> TableLayoutRun::nextRow()
{
    if (m_content.nextRow) {
        const std::optional<RowTexts> texts = m_content.nextRow();
        return texts ? std::optional<Row>(layRow(*texts, false)) : std::nullopt;
    }
    if (m_nextRow == m_content.rowCount)
        return std::nullopt;
    const qsizetype index = m_nextRow++;
    return layRow(m_content.rowTexts(index), m_content.isTotal && m_content.isTotal(index));
}

// A row laid out from the rows' top.
TableLayoutRun::Row TableLayoutRun::layRow(const RowTexts &texts, bool total)
{
    const FontSpec cellFont{m_content.fontFamily, 9, false};
    const FontSpec boldFont{m_content.fontFamily, 9, true};
    Row row;
    for (const QList<TableColumn> &columns : std::as_const(m_content.groups)) {
        if (!total) {
            row.bands << rowBand(m_measure, QStringLiteral("employee"), BandKind::Detail, columns, texts, m_area.left(), 0, rowHeight, cellFont);
        } else {
            PlacedBand band = rowBand(m_measure, QStringLiteral("total"), BandKind::GroupFooter, columns, texts, m_area.left(), 0, rowHeight,
                                      boldFont);
            band.items.push_back(lineItem(QStringLiteral("totalLine"), m_area.left(), m_area.left() + widthOf(columns), 0.3));
            row.bands << band;
        }
        row.height = std::max(row.height, row.bands.back().rect.height());
    }
    return row;
}

// The rows of the next page down, at least one; false once every row is out.
// A row that does not fit is kept for the next cut.
bool TableLayoutRun::cutRows()
{
    m_cut.clear();
    double y = m_rowsTop;
    while (true) {
        if (!m_pending)
            m_pending = nextRow();
        if (!m_pending)
            break;
        if (!m_cut.isEmpty() && y + m_pending->height > m_area.bottom() + 1e-6)
            break;
        y += m_pending->height;
        m_cut.push_back(std::move(*m_pending));
        m_pending.reset();
    }
    return !m_cut.isEmpty();
}

PlacedBand TableLayoutRun::titleBand()
{
    PlacedBand band;
    band.name = QStringLiteral("title");
    band.kind = BandKind::Title;
    band.rect = QRectF(m_area.left(), m_area.top(), m_area.width(), titleHeight);
    // Each line as tall as its face draws it (P052's bold is taller than its size says).
    const FontSpec captionFont{QStringLiteral("Book Antiqua"), 16, true};
    const FontSpec periodFont{QStringLiteral("Book Antiqua"), 12, true};
    const QRectF captionBox(m_area.left(), m_area.top() + 2, m_area.width(), m_measure.lineHeight(captionFont));
    band.items.push_back(textItem(m_measure, QStringLiteral("caption"), m_content.caption, captionBox, captionFont, Qt::AlignHCenter));
    const QRectF periodBox(m_area.left(), captionBox.bottom(), m_area.width(), m_measure.lineHeight(periodFont));
    band.items.push_back(textItem(m_measure, QStringLiteral("period"), m_content.periodLine, periodBox, periodFont, Qt::AlignHCenter));
    return band;
}

LayoutPage TableLayoutRun::pageOf(qsizetype group)
{
    LayoutPage page;
    page.bands.push_back(titleBand());
    PlacedBand heading = m_headings[group];
    heading.rect.setHeight(m_headingsHeight);
    heading.items.push_back(lineItem(QStringLiteral("headingLine"), m_area.left(), m_area.left() + widthOf(m_content.groups[group]),
                                     heading.rect.bottom() - 0.5));
    page.bands.push_back(heading);
    double y = m_rowsTop;
    for (const Row &row : std::as_const(m_cut)) {
        PlacedBand band = row.bands[group];
        moveDown(band, y);
        band.rect.setHeight(row.height);
        page.bands.push_back(std::move(band));
        y += row.height;
    }
    return page;
}

} // namespace zevra::reports
