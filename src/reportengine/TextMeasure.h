#pragma once

#include "reportengine/ReportFonts.h"

#include <QHash>
#include <QStringList>
#include <memory>

class QFontMetricsF;

namespace zevra::reports {

struct PlacedItem;

// Texts of a report measured in millimetres, as the screen's fonts draw them,
// and a text too wide for its fixed box wrapped onto lines within it: the
// face and size stay, the box grows downwards.
class TextMeasure
{
public:
    TextMeasure();
    ~TextMeasure();

    double width(const FontSpec &font, const QString &text);
    double lineHeight(const FontSpec &font);
    // Lines that each fit `width`: broken between words, and inside a word
    // only where the word alone is too wide.
    QStringList wrap(const FontSpec &font, const QString &text, double width);
    // Wraps a placed text wider than its box (a box of no height is one line
    // tall) and makes the box as tall as its lines; returns how much taller it became.
    double wrapInBox(PlacedItem &item);

private:
    // A face's metrics and the widths of its texts, as measured so far.
    struct Face
    {
        std::shared_ptr<QFontMetricsF> metrics;
        double lineHeight = 0;
        double spaceWidth = -1; // not yet measured
        QHash<QString, double> widths;
    };
    Face &face(const FontSpec &font);

    double m_dpi = 96;
    QHash<FontSpec, Face> m_faces;
    // The face asked for last: a band asks for the same one item after item.
    FontSpec m_lastSpec;
    Face *m_lastFace = nullptr;
    // Names are new on every band: past this many texts the widths start again.
    static constexpr qsizetype keptWidths = 20000;
    qsizetype m_measured = 0;
};

} // namespace zevra::reports
