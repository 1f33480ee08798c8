#include "reportengine/TextMeasure.h"

#include "reportengine/ReportLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace zevra::reports {

TextMeasure::TextMeasure()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_dpi = screen->logicalDotsPerInchY();
}

TextMeasure::~TextMeasure() = default;

const QFontMetricsF &TextMeasure::metrics(const FontSpec &font)
{
    auto it = m_metrics.find(font);
    if (it == m_metrics.end())
        it = m_metrics.insert(font, std::make_shared<QFontMetricsF>(font.font()));
    return **it;
}

// Measured once per face and text: dates, hours, codes and headings come back
// on every band and page, and measuring means shaping.
double TextMeasure::width(const FontSpec &font, const QString &text)
{
    QHash<QString, double> &widths = m_widths[font];
    if (auto known = widths.constFind(text); known != widths.constEnd())
        return *known;
    if (m_measured >= keptWidths) {
        for (auto &face : m_widths)
            face.clear();
        m_measured = 0;
    }
    ++m_measured;
    const double mm = metrics(font).horizontalAdvance(text) * 25.4 / m_dpi;
    m_widths[font].insert(text, mm);
    return mm;
}

double TextMeasure::lineHeight(const FontSpec &font) { return metrics(font).height() * 25.4 / m_dpi; }

QStringList TextMeasure::wrap(const FontSpec &font, const QString &text, double boxWidth)
{
    QStringList lines;
    QString line;
    auto fits = [&](const QString &candidate) { return width(font, candidate) <= boxWidth; };
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        for (const QChar c : word) {
            if (!line.isEmpty() && !fits(line + c)) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

double TextMeasure::wrapInBox(PlacedItem &item)
{
    item.linePitch = lineHeight(item.font);
    if (item.rect.height() <= 0)
        item.rect.setHeight(item.linePitch);
    // Less than half a space over its box still reads as in it, at its own width.
    if (!item.fit || width(item.font, item.text) <= item.rect.width() + width(item.font, QStringLiteral(" ")) / 2)
        return 0;
    item.lines = wrap(item.font, item.text, item.rect.width());
    const double grown = std::max(0.0, item.lines.size() * item.linePitch - item.rect.height());
    item.rect.setHeight(item.rect.height() + grown);
    return grown;
}

} // namespace zevra::reports
