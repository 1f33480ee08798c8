#include "reports/TotalsReport.h"

#include "data/Schema.h"
#include "reports/ReportFormat.h"
#include "reports/TextMeasure.h"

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
    band.items.push_back(textItem(measure, QStringLiteral("caption"), QStringLiteral("Підсумки невиходів за причинами"),
                                  QRectF(area.left(), area.top() + 2, area.width(), 8), FontSpec{QStringLiteral("Book Antiqua"), 16, true},
                                  Qt::AlignHCenter));
    band.items.push_back(textItem(measure, QStringLiteral("period"), periodLine, QRectF(area.left(), area.top() + 10, area.width(), 6),
                                  FontSpec{QStringLiteral("Book Antiqua"), 12, true}, Qt::AlignHCenter));
    return band;
}

} // namespace

TotalsReport::TotalsReport(data::Database &database, const QDateTime &begin, const QDateTime &end, std::optional<qint64> employee)
    : m_database(database), m_begin(begin), m_end(end), m_employee(employee)
{
}

const ReasonTotals &TotalsReport::totals()
{
    if (!m_totals)
        m_totals = ReasonTotals::read(m_database, m_begin, m_end, m_employee);
    return *m_totals;
}

ReportLayout TotalsReport::layout()
{
    if (m_dataUsed || !m_totals)
        m_totals = ReasonTotals::read(m_database, m_begin, m_end, m_employee);
    m_dataUsed = true;
    return layoutOf(*m_totals, periodLine(m_begin, m_end));
}

ReportLayout TotalsReport::layoutOf(const ReasonTotals &totals, const QString &periodLine)
{
    ReportLayout result;
    result.paper = landscapeA4;
    result.margins = pageMargins;
    const QRectF area = result.bandArea();
    const QList<QList<Column>> groups = columnGroups(totals, area.width());
    TextMeasure measure;

    // Each column group's headings, all as tall as the tallest, so that every
    // page's rows start at the same height.
    QList<PlacedBand> headings;
    double headingsHeight = headingHeight;
    for (const QList<Column> &columns : groups) {
        RowTexts texts;
        for (const Column &c : columns)
            texts.insert(c.name, c.heading);
        headings << rowBand(measure, QStringLiteral("heading"), BandKind::GroupHeader, columns, texts, area.left(),
                            area.top() + titleHeight, headingHeight, boldFont);
        headingsHeight = std::max(headingsHeight, headings.back().rect.height());
    }
    const double rowsTop = area.top() + titleHeight + headingsHeight;

    // Every row in every column group, laid out from the rows' top; a name
    // that wraps makes its row taller in every group alike.
    const qsizetype rowCount = totals.employees.size() + 1;
    QList<QList<PlacedBand>> rows(groups.size());
    for (qsizetype g = 0; g < groups.size(); ++g)
        for (qsizetype row = 0; row < rowCount; ++row) {
            if (row < totals.employees.size()) {
                rows[g] << rowBand(measure, QStringLiteral("employee"), BandKind::Detail, groups[g],
                                   employeeTexts(totals, totals.employees[row]), area.left(), 0, rowHeight, cellFont);
            } else {
                PlacedBand total = rowBand(measure, QStringLiteral("total"), BandKind::GroupFooter, groups[g], totalTexts(totals),
                                           area.left(), 0, rowHeight, boldFont);
                total.items.push_back(lineItem(QStringLiteral("totalLine"), area.left(), area.left() + widthOf(groups[g]), 0.3));
                rows[g] << total;
            }
        }
    auto rowHeightAt = [&](qsizetype row) {
        double height = 0;
        for (const QList<PlacedBand> &group : rows)
            height = std::max(height, group[row].rect.height());
        return height;
    };

    // The rows cut into pages down the rows; each cut printed once per column group.
    for (qsizetype first = 0; first < rowCount;) {
        qsizetype last = first;
        for (double y = rowsTop; last < rowCount && (last == first || y + rowHeightAt(last) <= area.bottom() + 1e-6); ++last)
            y += rowHeightAt(last);
        for (qsizetype g = 0; g < groups.size(); ++g) {
            LayoutPage page;
            page.bands.push_back(titleBand(measure, periodLine, area));
            PlacedBand heading = headings[g];
            heading.rect.setHeight(headingsHeight);
            heading.items.push_back(lineItem(QStringLiteral("headingLine"), area.left(), area.left() + widthOf(groups[g]),
                                             heading.rect.bottom() - 0.5));
            page.bands.push_back(heading);
            double y = rowsTop;
            for (qsizetype row = first; row < last; ++row) {
                PlacedBand band = rows[g][row];
                moveDown(band, y);
                band.rect.setHeight(rowHeightAt(row));
                page.bands.push_back(band);
                y += rowHeightAt(row);
            }
            result.pages.push_back(page);
        }
        first = last;
    }
    for (int i = 0; i < result.pageCount(); ++i)
        if (result.pageCount() > 1)
            result.pages[i].extras.push_back(pageNumberItem(i, result.pageCount(), family, result.paper, result.margins));
    return result;
}

} // namespace zevra::reports
