#include "reports/PieChart.h"

#include "reportengine/ReportFormat.h"

#include <cmath>

namespace zevra::reports {

const QVector<QColor> &PieChart::palette()
{
    // red, green, yellow, blue, white, gray, fuchsia, teal,
    // navy, maroon, lime, olive, purple, silver, aqua, black
    static const QVector<QColor> colors{
        QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00), QColor(0x00, 0x00, 0xFF),
        QColor(0xFF, 0xFF, 0xFF), QColor(0x80, 0x80, 0x80), QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0x80, 0x80),
        QColor(0x00, 0x00, 0x80), QColor(0x80, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0x80, 0x80, 0x00),
        QColor(0x80, 0x00, 0x80), QColor(0xC0, 0xC0, 0xC0), QColor(0x00, 0xFF, 0xFF), QColor(0x00, 0x00, 0x00)};
    return colors;
}

void PieChart::setRows(const QVector<std::pair<QString, double>> &rows, const QLocale &locale)
{
    slices.clear();
    m_total = 0;
    for (const auto &row : rows)
        m_total += std::fabs(row.second);
    double angle = 0;
    for (int i = 0; i < rows.size(); ++i) {
        PieSlice slice;
        slice.label = rows[i].first;
        slice.value = rows[i].second;
        slice.share = m_total == 0 ? 100.0 : std::fabs(slice.value) * 100.0 / m_total;
        slice.color = palette().at(i % palette().size());
        slice.startAngle = angle;
        slice.sweepAngle = m_total == 0 ? 0.0 : std::fabs(slice.value) * 360.0 / m_total;
        angle += slice.sweepAngle;
        const QString hours = formatHours(slice.value, locale);
        slice.markText = (slice.label.isEmpty() ? hours : slice.label) + u' ' + formatShare(slice.share, locale);
        slice.legendText = hours + u' ' + slice.label;
        slices.push_back(slice);
    }
    // The last slice closes the circle exactly, whatever the rounding.
    if (!slices.isEmpty() && m_total != 0)
        slices.back().sweepAngle = 360.0 - slices.back().startAngle;
}

QStringList PieChart::markTexts() const
{
    QStringList texts;
    for (const PieSlice &s : slices)
        texts << s.markText;
    return texts;
}

QStringList PieChart::legendLines() const
{
    QStringList lines;
    for (const PieSlice &s : slices)
        lines << s.legendText;
    return lines;
}

} // namespace zevra::reports
