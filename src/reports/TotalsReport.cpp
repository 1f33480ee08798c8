#include "reports/TotalsReport.h"

#include "data/Schema.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/TextMeasure.h"

#include <algorithm>

namespace zevra::reports {

const QString TotalsReport::title = QStringLiteral("Підсумки за причинами");
const QString TotalsReport::totalHeading = QStringLiteral("Всього");
const QString TotalsReport::daysHeading = QStringLiteral("Днів");
const QString TotalsReport::totalRowCaption = QStringLiteral("Разом");

namespace {

const QSizeF landscapeA4{297, 210};
const QMarginsF pageMargins{10, 10, 10, 10};
const QString family = QStringLiteral("Arial");
const FontSpec cellFont{family, 9, false};
const FontSpec boldFont{family, 9, true};

constexpr double titleHeight = 18;
constexpr double headingHeight = 9;
constexpr double rowHeight = 5.5;
constexpr double textTop = 1;
constexpr double padding = 1; // mm between a column's edge and its text

struct Column
{
    QString name;    // the item's name on each row band
    QString heading;
    double width = 0;
    bool number = false;
};

// The employee columns, on every page.
QList<Column> employeeColumns()
{
    const data::SchemaTable &works = data::Schema::table(u"works");
    return {{QStringLiteral("tabN"), works.column(u"tab_N").titleText(), 16, true},
            {QStringLiteral("surname"), works.column(u"f_rab").titleText(), 32, false},
            {QStringLiteral("name"), works.column(u"name_rab").titleText(), 26, false},
            {QStringLiteral("patronymic"), works.column(u"o_rab").titleText(), 32, false}};
}

constexpr double reasonWidth = 24;
const Column totalColumn{QStringLiteral("total"), TotalsReport::totalHeading, 18, true};
const Column daysColumn{QStringLiteral("days"), TotalsReport::daysHeading, 14, true};

double widthOf(const QList<Column> &columns)
{
    double width = 0;
    for (const Column &c : columns)
        width += c.width;
    return width;
}

// The reason columns split into the groups each page width holds, the
// employee's total and days after the last reason.
QList<QList<Column>> columnGroups(const ReasonTotals &totals, double pageWidth)
{
    const double fixed = widthOf(employeeColumns());
    const int perPage = std::max(1, int((pageWidth - fixed) / reasonWidth));
    QList<QList<Column>> groups;
    qsizetype next = 0;
    do {
        QList<Column> group = employeeColumns();
        for (int i = 0; i < perPage && next < totals.reasons.size(); ++i, ++next)
            group.push_back({QStringLiteral("reason%1").arg(next), totals.reasons[next].name, reasonWidth, true});
        groups.push_back(group);
    } while (next < totals.reasons.size());
    QList<Column> &last = groups.back();
    if (widthOf(last) + totalColumn.width + daysColumn.width > pageWidth)
        groups.push_back(employeeColumns());
    groups.back() << totalColumn << daysColumn;
    return groups;
}

QString hoursText(double hours) { return hours == 0 ? QString() : formatSum(hours); }

// A row's texts by column name.
using RowTexts = QHash<QString, QString>;

RowTexts employeeTexts(const ReasonTotals &totals, const ReasonTotals::Employee &e)
{
    RowTexts texts{{QStringLiteral("tabN"), QString::number(e.tabN)},
                   {QStringLiteral("surname"), e.surname},
                   {QStringLiteral("name"), e.name},
                   {QStringLiteral("patronymic"), e.patronymic},
                   {totalColumn.name, formatSum(e.total)},
                   {daysColumn.name, QString::number(e.days)}};
    for (qsizetype r = 0; r < totals.reasons.size(); ++r)
        texts.insert(QStringLiteral("reason%1").arg(r), hoursText(e.hours[r]));
    return texts;
}

RowTexts totalTexts(const ReasonTotals &totals)
{
    RowTexts texts{{QStringLiteral("surname"), TotalsReport::totalRowCaption},
                   {totalColumn.name, formatSum(totals.total)},
                   {daysColumn.name, QString::number(totals.days)}};
    for (qsizetype r = 0; r < totals.reasons.size(); ++r)
        texts.insert(QStringLiteral("reason%1").arg(r), formatSum(totals.reasonTotals[r]));
    return texts;
}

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
PlacedBand rowBand(TextMeasure &measure, const QString &name, BandKind kind, const QList<Column> &columns, const RowTexts &texts,
                   double left, double top, double height, const FontSpec &font)
{
    PlacedBand band;
    band.name = name;
    band.kind = kind;
    double grown = 0;
    double x = left;
    for (const Column &c : columns) {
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

PlacedBand titleBand(TextMeasure &measure, const QString &periodLine, const QRectF &area)
{
    PlacedBand band;
    band.name = QStringLiteral("title");
    band.kind = BandKind::Title;
    band.rect = QRectF(area.left(), area.top(), area.width(), titleHeight);
    // Each line as tall as its face draws it (P052's bold is taller than its size says).
    const FontSpec captionFont{QStringLiteral("Book Antiqua"), 16, true};
    const FontSpec periodFont{QStringLiteral("Book Antiqua"), 12, true};
    const QRectF captionBox(area.left(), area.top() + 2, area.width(), measure.lineHeight(captionFont));
    band.items.push_back(
        textItem(measure, QStringLiteral("caption"), QStringLiteral("Підсумки невиходів за причинами"), captionBox, captionFont, Qt::AlignHCenter));
    const QRectF periodBox(area.left(), captionBox.bottom(), area.width(), measure.lineHeight(periodFont));
    band.items.push_back(textItem(measure, QStringLiteral("period"), periodLine, periodBox, periodFont, Qt::AlignHCenter));
    return band;
}

// The report laid out a cut of rows at a time: the rows that fill one page
// down, printed once per column group, before the next rows are laid out. Only
// the totals themselves, compact, are held whole.
class TotalsLayoutRun : public LayoutRun
{
public:
    TotalsLayoutRun(std::shared_ptr<const ReasonTotals> totals, QString periodLine)
        : m_totals(std::move(totals)), m_periodLine(std::move(periodLine)), m_rowCount(m_totals->employees.size() + 1)
    {
        paper = landscapeA4;
        margins = pageMargins;
        m_area = ReportLayout::bandAreaOf(paper, margins);
        m_groups = columnGroups(*m_totals, m_area.width());
        layHeadings();
        m_nextGroup = m_groups.size();
    }

    std::optional<LayoutPage> nextPage() override
    {
        if (m_nextGroup == m_groups.size()) {
            if (!cutRows())
                return std::nullopt;
            m_nextGroup = 0;
        }
        return pageOf(m_nextGroup++);
    }

    void finishPage(LayoutPage &page, int index, int count) const override
    {
        if (count > 1)
            page.extras.push_back(pageNumberItem(index, count, family, paper, margins));
    }

private:
    // One row in every column group, all as tall as its tallest: a name that
    // wraps makes its row taller in every group alike.
    struct Row
    {
        QList<PlacedBand> bands; // one per column group
        double height = 0;
    };

    // Each column group's headings, all as tall as the tallest, so that every
    // page's rows start at the same height.
    void layHeadings()
    {
        m_headingsHeight = headingHeight;
        for (const QList<Column> &columns : m_groups) {
            RowTexts texts;
            for (const Column &c : columns)
                texts.insert(c.name, c.heading);
            m_headings << rowBand(m_measure, QStringLiteral("heading"), BandKind::GroupHeader, columns, texts, m_area.left(),
                                  m_area.top() + titleHeight, headingHeight, boldFont);
            m_headingsHeight = std::max(m_headingsHeight, m_headings.back().rect.height());
        }
        m_rowsTop = m_area.top() + titleHeight + m_headingsHeight;
    }

    // The row at `index` laid out from the rows' top; the last is the total row.
    Row layRow(qsizetype index)
    {
        const ReasonTotals &totals = *m_totals;
        Row row;
        for (const QList<Column> &columns : m_groups) {
            if (index < totals.employees.size()) {
                row.bands << rowBand(m_measure, QStringLiteral("employee"), BandKind::Detail, columns,
                                     employeeTexts(totals, totals.employees[index]), m_area.left(), 0, rowHeight, cellFont);
            } else {
                PlacedBand total = rowBand(m_measure, QStringLiteral("total"), BandKind::GroupFooter, columns, totalTexts(totals),
                                           m_area.left(), 0, rowHeight, boldFont);
                total.items.push_back(lineItem(QStringLiteral("totalLine"), m_area.left(), m_area.left() + widthOf(columns), 0.3));
                row.bands << total;
            }
            row.height = std::max(row.height, row.bands.back().rect.height());
        }
        return row;
    }

    // The rows of the next page down, at least one; false once every row is out.
    // A row that does not fit is kept for the next cut.
    bool cutRows()
    {
        m_cut.clear();
        double y = m_rowsTop;
        while (m_pending || m_nextRow < m_rowCount) {
            if (!m_pending)
                m_pending = layRow(m_nextRow++);
            if (!m_cut.isEmpty() && y + m_pending->height > m_area.bottom() + 1e-6)
                break;
            y += m_pending->height;
            m_cut.push_back(std::move(*m_pending));
            m_pending.reset();
        }
        return !m_cut.isEmpty();
    }

    LayoutPage pageOf(qsizetype group)
    {
        LayoutPage page;
        page.bands.push_back(titleBand(m_measure, m_periodLine, m_area));
        PlacedBand heading = m_headings[group];
        heading.rect.setHeight(m_headingsHeight);
        heading.items.push_back(lineItem(QStringLiteral("headingLine"), m_area.left(), m_area.left() + widthOf(m_groups[group]),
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

    std::shared_ptr<const ReasonTotals> m_totals;
    QString m_periodLine;
    QRectF m_area;
    QList<QList<Column>> m_groups;
    QList<PlacedBand> m_headings;
    double m_headingsHeight = 0;
    double m_rowsTop = 0;
    TextMeasure m_measure;
    qsizetype m_rowCount = 0;
    qsizetype m_nextRow = 0;
    std::optional<Row> m_pending;
    QList<Row> m_cut;
    qsizetype m_nextGroup = 0;
};

} // namespace

TotalsReport::TotalsReport(data::Database &database, const QDateTime &begin, const QDateTime &end, std::optional<qint64> employee,
                           EmployeeScope scope)
    : m_database(database), m_begin(begin), m_end(end), m_employee(employee), m_scope(std::move(scope))
{
}

const ReasonTotals &TotalsReport::totals()
{
    if (!m_totals)
        m_totals = std::make_shared<const ReasonTotals>(ReasonTotals::read(m_database, m_begin, m_end, m_employee, m_scope));
    return *m_totals;
}

std::unique_ptr<LayoutRun> TotalsReport::startLayout()
{
    // A run already handed out keeps the totals it was started on.
    if (m_dataUsed || !m_totals)
        m_totals = std::make_shared<const ReasonTotals>(ReasonTotals::read(m_database, m_begin, m_end, m_employee, m_scope));
    m_dataUsed = true;
    return std::make_unique<TotalsLayoutRun>(m_totals, periodText());
}

ReportLayout TotalsReport::layout() { return startLayout()->takeAll(); }

std::unique_ptr<LayoutRun> TotalsReport::layoutOfTotals()
{
    totals();
    return std::make_unique<TotalsLayoutRun>(m_totals, periodText());
}

ReportLayout TotalsReport::layoutOf(const ReasonTotals &totals, const QString &periodLine)
{
    return TotalsLayoutRun(std::make_shared<const ReasonTotals>(totals), periodLine).takeAll();
}

QString TotalsReport::periodText() const
{
    return periodLine(m_begin, m_end);
}

} // namespace zevra::reports
