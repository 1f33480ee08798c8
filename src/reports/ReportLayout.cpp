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

} // namespace zevra::reports
