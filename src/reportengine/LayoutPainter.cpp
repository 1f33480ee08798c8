#include "reportengine/LayoutPainter.h"

#include "base/Errors.h"
#include "reportengine/DrawingBatch.h"
#include "reportengine/FreedMemory.h"
#include "reportengine/PageSpool.h"
#include "reportengine/PrintableReport.h"
#include "reportengine/SpoolingThread.h"
#include "reportengine/TextShapes.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <optional>

namespace zevra::reports {

namespace {

QRectF toDevice(const QRectF &mm, double kx, double ky)
{
    return QRectF(mm.left() * kx, mm.top() * ky, mm.width() * kx, mm.height() * ky);
}

void drawLine(QPainter &painter, const PlacedItem &item, double kx, double ky, DrawingBatch *batch)
{
    const double width = std::max(item.penWidth * ky, 1.0);
    const QLineF line(item.line.x1() * kx, item.line.y1() * ky, item.line.x2() * kx, item.line.y2() * ky);
    if (batch) {
        batch->addLine(line, width);
        return;
    }
    DrawingBatch::useLinePen(painter, width);
    painter.drawLine(line);
}

// Texts go to the batch from their shapes (both or neither given), else straight to the painter.
void drawText(QPainter &painter, const PlacedItem &item, double kx, double ky, TextShapes *shapes, DrawingBatch *batch)
{
    if (item.text.isEmpty())
        return;
    if (!batch && painter.pen().color() != Qt::black)
        painter.setPen(Qt::black);
    TextShapes::forEachLine(item, kx, ky, [&](const QRectF &lineBox, const QString &text) {
        if (shapes) {
            // One line of text at the top of its box, as drawText lays it out, from glyphs shaped once.
            const TextShapes::Shaped &shaped = shapes->shaped(item.font, text);
            const QPointF origin(TextShapes::lineStart(shaped, lineBox, item.alignment), lineBox.top());
            for (const QGlyphRun &run : shaped.runs)
                batch->addGlyphs(origin, run);
            return;
        }
        const QFont font = item.font.font();
        if (painter.font() != font)
            painter.setFont(font);
        painter.drawText(lineBox, int(item.alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
    });
}

void paintItem(QPainter &painter, const PlacedItem &item, double kx, double ky, TextShapes *shapes, DrawingBatch *batch)
{
    switch (item.kind) {
    case PlacedItem::Kind::Line:
        drawLine(painter, item, kx, ky, batch);
        break;
    case PlacedItem::Kind::Text:
        drawText(painter, item, kx, ky, shapes, batch);
        break;
    case PlacedItem::Kind::Box:
        if (item.painter) {
            // What was gathered goes first, so that the box draws over it as it did alone.
            if (batch)
                batch->flush(painter);
            painter.save();
            (*item.painter)(painter, toDevice(item.rect, kx, ky));
            painter.restore();
        }
        break;
    }
}

} // namespace

void LayoutPainter::setUpDevice(QPagedPaintDevice &device, const QSizeF &paper)
{
    const QPageSize size(paper, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    // A page size names its portrait shape: wider paper is that shape turned.
    const auto orientation = paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
    device.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

void LayoutPainter::paintPage(QPainter &painter, const LayoutPage &page, double kx, double ky, TextShapes *shapes)
{
    DrawingBatch gathered;
    DrawingBatch *batch = shapes ? &gathered : nullptr;
    for (const PlacedBand &band : page.bands)
        for (const PlacedItem &item : band.items)
            paintItem(painter, item, kx, ky, shapes, batch);
    for (const PlacedItem &item : page.extras)
        paintItem(painter, item, kx, ky, shapes, batch);
    if (batch)
        batch->flush(painter);
}

namespace {

// A whole layout handed out page by page, each page already finished.
class WholeLayoutRun : public LayoutRun
{
public:
    explicit WholeLayoutRun(ReportLayout layout) : m_layout(std::move(layout))
    {
        paper = m_layout.paper;
        margins = m_layout.margins;
    }
    std::optional<LayoutPage> nextPage() override
    {
        if (m_next >= m_layout.pageCount())
            return std::nullopt;
        return std::move(m_layout.pages[m_next++]);
    }
    void finishPage(LayoutPage &, int, int) const override {}

private:
    ReportLayout m_layout;
    int m_next = 0;
};

class DevicePainter
{
public:
    explicit DevicePainter(QPagedPaintDevice &device) : m_device(device), m_shapes(&device)
    {
        if (!m_painter.begin(&device))
            throw Error(QStringLiteral("Не вдалося почати друк звіту: пристрій друку недоступний."));
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }
    ~DevicePainter()
    {
        if (m_painter.isActive())
            m_painter.end();
    }
    void paint(const LayoutPage &page)
    {
        if (m_pages > 0 && !m_device.newPage()) {
            m_painter.end();
            throw Error(QStringLiteral("Не вдалося почати нову сторінку звіту."));
        }
        ++m_pages;
        LayoutPainter::paintPage(m_painter, page, m_device.logicalDpiX() / 25.4, m_device.logicalDpiY() / 25.4, &m_shapes);
    }
    void adoptShapes(ShapingAhead::Store shaped) { m_shapes.adopt(std::move(shaped)); }
    void end()
    {
        if (!m_painter.end())
            throw Error(QStringLiteral("Не вдалося завершити друк звіту."));
    }

private:
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    TextShapes m_shapes;
    int m_pages = 0;
};

} // namespace

void LayoutPainter::paint(QPagedPaintDevice &device, const ReportLayout &layout)
{
    DevicePainter painter(device);
    for (const LayoutPage &page : layout.pages)
        painter.paint(page);
    painter.end();
}

int LayoutPainter::spoolAndDraw(LayoutRun &run, int dpiX, int dpiY, const PrintProgress &progress, const ShapesTaken &start,
                                const PageDrawn &draw)
{
    // The page count goes on every page, so all pages are laid out before the
    // first is drawn; they wait in a file, not in memory.
    // Meanwhile another thread keeps them and shapes their texts for the device.
    PageSpool spool;
    SpoolingThread spooling(spool, dpiX, dpiY);
    int laidOut = 0;
    while (std::optional<LayoutPage> page = run.nextPage()) {
        spooling.push(std::move(*page));
        tellProgress(progress, ++laidOut, 0);
    }
    spooling.finish();
    const int count = spool.count();
    keepFreedMemoryForPages();
    start(spooling.takeShaped());
    for (int i = 0; i < count; ++i) {
        LayoutPage page = spool.page(i);
        run.finishPage(page, i, count);
        draw(page);
        tellProgress(progress, i + 1, count);
    }
    return count;
}

int LayoutPainter::paint(QPagedPaintDevice &device, LayoutRun &run, const PrintProgress &progress)
{
    setUpDevice(device, run.paper);
    std::optional<DevicePainter> painter;
    const int count = spoolAndDraw(
        run, device.logicalDpiX(), device.logicalDpiY(), progress,
        [&](ShapingAhead::Store shaped) {
            painter.emplace(device);
            painter->adoptShapes(std::move(shaped));
        },
        [&](const LayoutPage &page) { painter->paint(page); });
    painter->end();
    return count;
}

void tellProgress(const PrintProgress &progress, int done, int total)
{
    if (progress && !progress(done, total))
        throw Abort();
}

std::unique_ptr<LayoutRun> PrintableReport::startLayout() { return std::make_unique<WholeLayoutRun>(layout()); }

int PrintableReport::print(QPagedPaintDevice &device, const PrintProgress &progress)
{
    const std::unique_ptr<LayoutRun> run = startLayout();
    return LayoutPainter::paint(device, *run, progress);
}

} // namespace zevra::reports
