#include "reportengine/ReportLayout.h"

namespace zevra::reports {

const PlacedItem *PlacedBand::item(const QString &itemName) const
{
    for (const PlacedItem &i : items)
        if (i.name == itemName)
            return &i;
    return nullptr;
}

QString PlacedBand::text(const QString &itemName) const
{
    const PlacedItem *i = item(itemName);
    return i ? (i->text.isNull() ? QStringLiteral("") : i->text) : QString();
}

QRectF ReportLayout::bandAreaOf(const QSizeF &paper, const QMarginsF &margins)
{
    return QRectF(QPointF(0, 0), paper).marginsRemoved(margins);
}

QVector<ReportLayout::BandRef> ReportLayout::bands(const QString &name) const
{
    QVector<BandRef> found;
    for (int p = 0; p < pages.size(); ++p)
        for (const PlacedBand &b : pages[p].bands)
            if (name.isEmpty() || b.name == name)
                found.push_back({p, &b});
    return found;
}

PlacedItem fittedText(const QString &name, const QString &text, const QRectF &rect, const FontSpec &font, Qt::Alignment alignment)
{
    PlacedItem item;
    item.name = name;
    item.text = text;
    item.rect = rect;
    item.font = font;
    item.alignment = alignment;
    item.fit = true;
    return item;
}

PlacedItem placedLine(const QString &name, const QLineF &line, double penWidth)
{
    PlacedItem item;
    item.kind = PlacedItem::Kind::Line;
    item.name = name;
    item.line = line;
    item.penWidth = penWidth;
    return item;
}

PlacedItem pageNumberItem(int index, int count, const QString &family, const QSizeF &paper, const QMarginsF &margins)
{
    PlacedItem number;
    number.name = QStringLiteral("pageNumber");
    number.text = QStringLiteral("Сторінка %1 з %2").arg(index + 1).arg(count);
    number.font = FontSpec{family, 7, false};
    number.alignment = Qt::AlignHCenter | Qt::AlignTop;
    // In the bottom margin, clear of the last band.
    const double top = paper.height() - margins.bottom() + 2.5;
    number.rect = QRectF(margins.left(), top, paper.width() - margins.left() - margins.right(), 4);
    return number;
}

} // namespace zevra::reports
