#include "reports/LayoutPainter.h"

#include "base/Errors.h"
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

void LayoutPainter::setUpDevice(QPagedPaintDevice &device, const ReportLayout &layout)
{
    const QPageSize size(layout.paper, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    // A page size names its portrait shape: wider paper is that shape turned.
    const auto orientation = layout.paper.width() > layout.paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait;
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

void LayoutPainter::paint(QPagedPaintDevice &device, const ReportLayout &layout)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Не вдалося почати друк звіту: пристрій друку недоступний."));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double kx = device.logicalDpiX() / 25.4;
    const double ky = device.logicalDpiY() / 25.4;
    for (int i = 0; i < layout.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            painter.end();
            throw Error(QStringLiteral("Не вдалося почати нову сторінку звіту."));
        }
        paintPage(painter, layout.pages[i], kx, ky);
    }
    if (!painter.end())
        throw Error(QStringLiteral("Не вдалося завершити друк звіту."));
}

int PrintableReport::print(QPagedPaintDevice &device)
{
    const ReportLayout l = layout();
    LayoutPainter::setUpDevice(device, l);
    LayoutPainter::paint(device, l);
    return l.pageCount();
}

} // namespace zevra::reports
