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

TextMeasure::Face &TextMeasure::face(const FontSpec &font)
{
    if (m_lastFace && m_lastSpec == font)
        return *m_lastFace;
    auto it = m_faces.find(font);
    if (it == m_faces.end()) {
        Face face;
        face.metrics = std::make_shared<QFontMetricsF>(font.font());
        face.lineHeight = face.metrics->height() * 25.4 / m_dpi;
        it = m_faces.insert(font, std::move(face));
    }
    // The hash's nodes stay where they are until it grows, which only a new face makes it do.
    m_lastSpec = font;
    m_lastFace = &it.value();
    return *it;
}

// Measured once per face and text: dates, hours, codes and headings come back
// on every band and page, and measuring means shaping.
double TextMeasure::width(const FontSpec &font, const QString &text)
{
    Face &f = face(font);
    if (auto known = f.widths.constFind(text); known != f.widths.constEnd())
        return *known;
    if (m_measured >= keptWidths) {
        for (Face &other : m_faces)
            other.widths.clear();
        m_measured = 0;
    }
    ++m_measured;
    const double mm = f.metrics->horizontalAdvance(text) * 25.4 / m_dpi;
    f.widths.insert(text, mm);
    return mm;
}

double TextMeasure::lineHeight(const FontSpec &font) { return face(font).lineHeight; }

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
    if (!item.fit)
        return 0;
    // Less than half a space over its box still reads as in it, at its own width.
    Face &f = face(item.font);
    if (f.spaceWidth < 0)
        f.spaceWidth = f.metrics->horizontalAdvance(QStringLiteral(" ")) * 25.4 / m_dpi;
    if (width(item.font, item.text) <= item.rect.width() + f.spaceWidth / 2)
        return 0;
    item.lines = wrap(item.font, item.text, item.rect.width());
    const double grown = std::max(0.0, item.lines.size() * item.linePitch - item.rect.height());
    item.rect.setHeight(item.rect.height() + grown);
    return grown;
}

} // namespace zevra::reports
