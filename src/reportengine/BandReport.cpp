#include "reportengine/BandReport.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "base/Errors.h"
#include "data/Field.h"
#include "data/ReportReading.h"
#include "reportengine/ReportFormat.h"
#include "reportengine/TextMeasure.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace zevra::reports {

void ReportItem::setExpression(const QString &expression, Band *sumOver)
{
    static const QRegularExpression sum(QStringLiteral(R"(^\s*SUM\s*\(\s*(\w+)\s*\.\s*(\w+)\s*\)\s*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = sum.match(expression);
    if (!match.hasMatch())
        throw Error(QStringLiteral("Вираз «%1» у звіті не підтримується: очікується SUM(набір.поле).").arg(expression));
    m_expression = expression;
    m_sumDataset = match.captured(1);
    m_sumField = match.captured(2);
    m_sumOver = sumOver;
    m_value = 0;
}

ReportItem *Band::add(std::unique_ptr<ReportItem> item)
{
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

ReportItem *Band::addLabel(const QString &name, const QString &caption, const QRectF &rect, const FontSpec &font,
                           Qt::Alignment alignment, bool autoSize)
{
    auto item = std::make_unique<ReportItem>(ReportItem::Kind::Label, name);
    item->setCaption(caption);
    item->rect = rect;
    item->font = font;
    item->alignment = alignment;
    item->autoSize = autoSize;
    return add(std::move(item));
}

ReportItem *Band::addDataText(const QString &name, data::Dataset *dataSet, const QString &field, const QRectF &rect,
                              const FontSpec &font, Qt::Alignment alignment, bool autoSize)
{
    auto item = std::make_unique<ReportItem>(ReportItem::Kind::DataText, name);
    item->dataSet = dataSet;
    item->dataField = field;
    item->rect = rect;
    item->font = font;
    item->alignment = alignment;
    item->autoSize = autoSize;
    return add(std::move(item));
}

ReportItem *Band::addExpression(const QString &name, const QString &expression, Band *sumOver, const QRectF &rect,
                                const FontSpec &font, Qt::Alignment alignment, bool autoSize)
{
    auto item = std::make_unique<ReportItem>(ReportItem::Kind::Expression, name);
    item->setExpression(expression, sumOver);
    item->rect = rect;
    item->font = font;
    item->alignment = alignment;
    item->autoSize = autoSize;
    return add(std::move(item));
}

ReportItem *Band::addLine(const QString &name, const QLineF &line, double penWidth)
{
    auto item = std::make_unique<ReportItem>(ReportItem::Kind::Line, name);
    item->line = line;
    item->penWidth = penWidth;
    item->rect = QRectF(line.p1(), line.p2()).normalized();
    return add(std::move(item));
}

ReportItem *Band::item(const QString &name) const
{
    for (const auto &i : m_items)
        if (i->name() == name)
            return i.get();
    return nullptr;
}

// Walks the data once and places the bands page by page.
class LayoutBuilder
{
public:
    LayoutBuilder(BandReport &report, const std::vector<Band *> &bands) : m_report(report)
    {
        m_layout.paper = report.paperSize;
        m_layout.margins = report.margins;
        m_area = m_layout.bandArea();
        for (Band *band : bands)
            for (const auto &item : band->items())
                if (item->kind() == ReportItem::Kind::Expression)
                    prepareExpression(*item);
    }

    // Closes the page being filled, which the run then hands out, and starts another.
    void newPage()
    {
        if (m_open)
            m_finished.push_back(std::move(m_page));
        m_page = {};
        m_open = true;
        m_y = m_area.top();
    }

    void place(const Band &band)
    {
        constexpr double slack = 1e-6;
        if (!m_open)
            newPage();
        // Laid out from the band's top first: a text wrapped onto more lines
        // makes the band taller, and the height decides the page.
        PlacedBand placed;
        placed.name = band.name();
        placed.kind = band.kind();
        placed.items.reserve(int(band.items().size()) + (band.frameBottom ? 1 : 0));
        const QPointF origin(m_area.left(), 0);
        m_grown.assign(band.items().size(), 0);
        for (std::size_t i = 0; i < band.items().size(); ++i)
            placed.items.push_back(resolve(*band.items()[i], origin, m_grown[i]));
        const double height = band.height() + stretch(placed.items, m_grown);
        // A band that does not fit goes whole to the next page, unless it
        // already stands at the top of one (then no page would hold it).
        if (m_y + height > m_area.bottom() + slack && m_y > m_area.top() + slack)
            newPage();
        placed.rect = QRectF(m_area.left(), m_y, m_area.width(), height);
        for (PlacedItem &item : placed.items) {
            item.rect.translate(0, m_y);
            item.line.translate(0, m_y);
        }
        if (band.frameBottom) {
            PlacedItem frame;
            frame.kind = PlacedItem::Kind::Line;
            frame.name = QStringLiteral("frame");
            frame.line = QLineF(placed.rect.bottomLeft(), placed.rect.bottomRight());
            frame.rect = QRectF(frame.line.p1(), frame.line.p2());
            frame.penWidth = band.framePenWidth;
            placed.items.push_back(frame);
        }
        m_page.bands.push_back(std::move(placed));
        m_y += height;

        // Sums count the band that just printed; a printed sum starts again.
        for (ReportItem *sum : m_sums)
            if (sum->m_sumOver == &band)
                sum->m_value += fieldNumber(*sum);
        for (const auto &item : band.items())
            if (item->kind() == ReportItem::Kind::Expression && item->resetAfterPrint)
                item->m_value = 0;
    }

    // The pages finished so far, oldest first; with `last`, the open one too.
    std::optional<LayoutPage> takePage(bool last)
    {
        if (last && m_open) {
            m_finished.push_back(std::move(m_page));
            m_open = false;
        }
        if (m_finished.empty())
            return std::nullopt;
        LayoutPage page = std::move(m_finished.front());
        m_finished.pop_front();
        return page;
    }
    bool hasFinishedPage() const { return !m_finished.empty(); }

private:
    void prepareExpression(ReportItem &item)
    {
        item.m_value = 0;
        auto *set = m_report.findChild<data::Dataset *>(item.m_sumDataset);
        if (!set && m_report.dataSet && m_report.dataSet->objectName() == item.m_sumDataset)
            set = m_report.dataSet;
        if (!set)
            throw Error(QStringLiteral("Вираз «%1» звіту називає невідомий набір даних «%2».").arg(item.m_expression, item.m_sumDataset));
        m_sumSets.insert(&item, set);
        m_sums.push_back(&item);
    }

    double fieldNumber(const ReportItem &sum) const
    {
        data::Dataset *set = m_sumSets.value(&sum);
        if (!set || !set->isActive() || set->currentRow() < 0)
            return 0;
        data::Field *field = set->findField(sum.m_sumField);
        if (!field)
            throw Error(QStringLiteral("Вираз «%1» звіту називає невідоме поле «%2».").arg(sum.m_expression, sum.m_sumField));
        return field->asFloat();
    }

    QString itemText(const ReportItem &item)
    {
        switch (item.kind()) {
        case ReportItem::Kind::Label:
            return item.caption();
        case ReportItem::Kind::DataText: {
            data::Dataset *set = item.dataSet;
            if (!set || !set->isActive() || set->currentRow() < 0)
                return QStringLiteral("");
            return field(item).asString(); // a day's text is made once by the field
        }
        case ReportItem::Kind::Expression:
            return formatSum(item.m_value);
        case ReportItem::Kind::Line:
            break;
        }
        return {};
    }

    // The field a data text shows, found by its name once.
    data::Field &field(const ReportItem &item)
    {
        data::Field *&field = m_fields[&item];
        if (!field)
            field = item.dataSet->findField(item.dataField);
        if (!field)
            throw Error(QStringLiteral("Поле «%1» звіту не знайдено в «%2».").arg(item.dataField, item.dataSet->objectName()));
        return *field;
    }

    // How much taller the band grows for its wrapped texts; what lies below
    // a wrapped text moves down with it.
    static double stretch(QVector<PlacedItem> &items, const std::vector<double> &grownBy)
    {
        double growth = 0;
        for (qsizetype i = 0; i < items.size() && std::size_t(i) < grownBy.size(); ++i) {
            const double grown = grownBy[std::size_t(i)];
            if (grown <= 0)
                continue;
            const double designedBottom = items[i].rect.bottom() - grown;
            for (qsizetype j = 0; j < items.size(); ++j)
                if (j != i && items[j].rect.top() >= designedBottom - 1e-9) {
                    items[j].rect.translate(0, grown);
                    items[j].line.translate(0, grown);
                }
            growth = std::max(growth, grown);
        }
        return growth;
    }

    // A report item where it prints; `grown`, how much taller a wrapped text made its box.
    PlacedItem resolve(const ReportItem &item, const QPointF &origin, double &grown)
    {
        PlacedItem placed;
        placed.name = item.name();
        if (item.kind() == ReportItem::Kind::Line) {
            placed.kind = PlacedItem::Kind::Line;
            placed.line = item.line.translated(origin);
            placed.rect = item.rect.translated(origin);
            placed.penWidth = item.penWidth;
            return placed;
        }
        placed.kind = PlacedItem::Kind::Text;
        placed.text = itemText(item);
        placed.font = item.font;
        placed.alignment = item.alignment;
        placed.fit = !item.autoSize;
        placed.rect = item.rect.translated(origin);
        grown = m_measure.wrapInBox(placed);
        QRectF box = placed.rect;
        if (item.autoSize) {
            // One line as wide as the text, anchored where the alignment says.
            const double width = m_measure.width(item.font, placed.text);
            if (item.alignment & Qt::AlignHCenter)
                box = QRectF(box.center().x() - width / 2, box.top(), width, box.height());
            else if (item.alignment & Qt::AlignRight)
                box = QRectF(box.right() - width, box.top(), width, box.height());
            else
                box.setWidth(width);
        }
        placed.rect = box;
        return placed;
    }

    BandReport &m_report;
    ReportLayout m_layout;
    LayoutPage m_page;
    bool m_open = false;
    std::deque<LayoutPage> m_finished;
    QRectF m_area;
    double m_y = 0;
    std::vector<ReportItem *> m_sums;
    QHash<const ReportItem *, data::Dataset *> m_sumSets;
    QHash<const ReportItem *, data::Field *> m_fields;
    std::vector<double> m_grown; // each item's growth, of the band being placed
    TextMeasure m_measure;
};

BandReport::BandReport(QObject *parent) : QObject(parent)
{
    baseFont.family = QStringLiteral("Arial");
    baseFont.pointSize = 10;
}

BandReport::~BandReport() = default;

Band *BandReport::setTitleBand(const QString &name, double height)
{
    m_title = std::make_unique<Band>(BandKind::Title, name, height);
    return m_title.get();
}

Band *BandReport::setDetailBand(const QString &name, double height)
{
    m_detail = std::make_unique<Band>(BandKind::Detail, name, height);
    return m_detail.get();
}

BandReport::SubDetail *BandReport::addSubDetail(const QString &name, data::Dataset *set, double height)
{
    auto sub = std::make_unique<SubDetail>();
    m_groupBands.push_back(std::make_unique<Band>(BandKind::SubDetail, name, height));
    sub->band = m_groupBands.back().get();
    sub->dataSet = set;
    m_subDetails.push_back(std::move(sub));
    return m_subDetails.back().get();
}

Band *BandReport::addGroupHeader(SubDetail *sub, const QString &name, double height)
{
    m_groupBands.push_back(std::make_unique<Band>(BandKind::GroupHeader, name, height));
    sub->header = m_groupBands.back().get();
    return sub->header;
}

Band *BandReport::addGroupFooter(SubDetail *sub, const QString &name, double height)
{
    m_groupBands.push_back(std::make_unique<Band>(BandKind::GroupFooter, name, height));
    sub->footer = m_groupBands.back().get();
    return sub->footer;
}

std::vector<Band *> BandReport::allBands() const
{
    std::vector<Band *> bands;
    if (m_title)
        bands.push_back(m_title.get());
    if (m_detail)
        bands.push_back(m_detail.get());
    for (const auto &b : m_groupBands)
        bands.push_back(b.get());
    return bands;
}

Band *BandReport::band(const QString &name) const
{
    for (Band *b : allBands())
        if (b->name() == name)
            return b;
    return nullptr;
}

void BandReport::reopenData()
{
    std::vector<data::Dataset *> sets;
    if (dataSet)
        sets.push_back(dataSet);
    for (const auto &sub : m_subDetails)
        if (sub->dataSet)
            sets.push_back(sub->dataSet);
    for (data::Dataset *set : sets)
        set->close();
    for (data::Dataset *set : sets)
        set->open();
}

void BandReport::finishPage(LayoutPage &page, int index, int count)
{
    if (!pageNumbers || count < 2)
        return;
    page.extras.push_back(pageNumberItem(index, count, baseFont.family, paperSize, margins));
}

// The report's data walked a driving row at a time: the title, then each row's
// detail band with its sub-details, until a page is finished.
class BandLayoutRun : public LayoutRun
{
public:
    explicit BandLayoutRun(BandReport &report) : m_report(report)
    {
        paper = report.paperSize;
        margins = report.margins;
        // One read transaction, so every query of the report sees the same
        // data, open while the run goes on and ended with the last page; or,
        // where that would keep writers waiting, one per page.
        if (report.database)
            m_reading.emplace(*report.database);
        if (report.m_dataUsed)
            report.reopenData();
        report.m_dataUsed = true;
        m_builder.emplace(report, report.allBands());
        if (m_reading)
            m_reading->endPiece();
    }

    std::optional<LayoutPage> nextPage() override
    {
        if (m_reading)
            m_reading->beginPiece();
        while (!m_builder->hasFinishedPage() && m_step != Step::Done)
            step();
        if (m_reading)
            m_reading->endPiece();
        return m_builder->takePage(m_step == Step::Done);
    }

    void finishPage(LayoutPage &page, int index, int count) const override { m_report.finishPage(page, index, count); }

private:
    enum class Step { Title, FirstRow, Rows, Done };

    void step()
    {
        data::Dataset *set = m_report.dataSet;
        const bool rows = set && set->isActive() && !set->isEmpty();
        switch (m_step) {
        case Step::Title:
            m_builder->newPage();
            if (m_report.m_title)
                m_builder->place(*m_report.m_title);
            m_step = m_report.m_detail ? Step::FirstRow : Step::Done;
            break;
        case Step::FirstRow:
            if (rows) {
                set->first();
                m_step = Step::Rows;
            } else {
                if (m_report.printIfEmpty)
                    placeRow();
                m_step = Step::Done;
            }
            break;
        case Step::Rows:
            if (set->eof()) {
                m_step = Step::Done;
                break;
            }
            placeRow();
            set->next();
            break;
        case Step::Done:
            break;
        }
        if (m_step == Step::Done && m_reading)
            m_reading->finish();
    }

    void placeRow()
    {
        m_builder->place(*m_report.m_detail);
        for (const auto &sub : m_report.m_subDetails) {
            if (sub->header)
                m_builder->place(*sub->header);
            data::Dataset *set = sub->dataSet;
            if (set && set->isActive() && !set->isEmpty()) {
                set->first();
                while (!set->eof()) {
                    m_builder->place(*sub->band);
                    set->next();
                }
            } else if (sub->printIfEmpty) {
                m_builder->place(*sub->band);
            }
            if (sub->footer)
                m_builder->place(*sub->footer);
        }
    }

    BandReport &m_report;
    std::optional<data::ReportReading> m_reading;
    std::optional<LayoutBuilder> m_builder;
    Step m_step = Step::Title;
};

std::unique_ptr<LayoutRun> BandReport::startLayout() { return std::make_unique<BandLayoutRun>(*this); }

ReportLayout BandReport::layout() { return startLayout()->takeAll(); }

} // namespace zevra::reports
