#include "reports/ReportLayout.h"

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

QRectF ReportLayout::bandArea() const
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
