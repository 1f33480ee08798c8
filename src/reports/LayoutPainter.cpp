#include "reports/LayoutPainter.h"

#include "base/Errors.h"
#include "reports/PageSpool.h"
#include "reports/PrintableReport.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace zevra::reports {

namespace {

QRectF toDevice(const QRectF &mm, double kx, double ky)
{
    return QRectF(mm.left() * kx, mm.top() * ky, mm.width() * kx, mm.height() * ky);
}

void paintItem(QPainter &painter, const PlacedItem &item, double kx, double ky)
{
    switch (item.kind) {
    case PlacedItem::Kind::Line: {
        QPen pen(Qt::black);
        pen.setWidthF(std::max(item.penWidth * ky, 1.0));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(item.line.x1() * kx, item.line.y1() * ky, item.line.x2() * kx, item.line.y2() * ky));
        break;
    }
    case PlacedItem::Kind::Text: {
        if (item.text.isEmpty())
            break;
        const QFont font = item.font.font();
        if (painter.font() != font)
            painter.setFont(font);
        painter.setPen(Qt::black);
        const int flags = int(item.alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        const QRectF box = toDevice(item.rect, kx, ky);
        if (item.lines.size() > 1) {
            const double pitch = item.linePitch * ky;
            for (qsizetype i = 0; i < item.lines.size(); ++i)
                painter.drawText(QRectF(box.left(), box.top() + i * pitch, box.width(), pitch), flags, item.lines[i]);
            break;
        }
        painter.drawText(box, flags, item.text);
        break;
    }
    case PlacedItem::Kind::Box:
        if (item.painter) {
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

void LayoutPainter::paintPage(QPainter &painter, const LayoutPage &page, double kx, double ky)
{
    for (const PlacedBand &band : page.bands)
        for (const PlacedItem &item : band.items)
            paintItem(painter, item, kx, ky);
    for (const PlacedItem &item : page.extras)
        paintItem(painter, item, kx, ky);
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
    explicit DevicePainter(QPagedPaintDevice &device) : m_device(device)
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
        LayoutPainter::paintPage(m_painter, page, m_device.logicalDpiX() / 25.4, m_device.logicalDpiY() / 25.4);
    }
    void end()
    {
        if (!m_painter.end())
            throw Error(QStringLiteral("Не вдалося завершити друк звіту."));
    }

private:
    QPagedPaintDevice &m_device;
    QPainter m_painter;
    int m_pages = 0;
};

void report(const PrintProgress &progress, int done, int total)
{
    if (progress && !progress(done, total))
        throw Abort();
}

} // namespace

void LayoutPainter::paint(QPagedPaintDevice &device, const ReportLayout &layout)
{
    DevicePainter painter(device);
    for (const LayoutPage &page : layout.pages)
        painter.paint(page);
    painter.end();
}

int LayoutPainter::paint(QPagedPaintDevice &device, LayoutRun &run, const PrintProgress &progress)
{
    // The page count goes on every page, so all pages are laid out before the
    // first is drawn; they wait in a file, not in memory.
    PageSpool spool;
    while (std::optional<LayoutPage> page = run.nextPage()) {
        spool.append(*page);
        report(progress, spool.count(), 0);
    }
    const int count = spool.count();
    setUpDevice(device, run.paper);
    DevicePainter painter(device);
    for (int i = 0; i < count; ++i) {
        LayoutPage page = spool.page(i);
        run.finishPage(page, i, count);
        painter.paint(page);
        report(progress, i + 1, count);
    }
    painter.end();
    return count;
}

std::unique_ptr<LayoutRun> PrintableReport::startLayout() { return std::make_unique<WholeLayoutRun>(layout()); }

int PrintableReport::print(QPagedPaintDevice &device, const PrintProgress &progress)
{
    const std::unique_ptr<LayoutRun> run = startLayout();
    return LayoutPainter::paint(device, *run, progress);
}

} // namespace zevra::reports
