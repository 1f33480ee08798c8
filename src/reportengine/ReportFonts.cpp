#include "reportengine/ReportFonts.h"

#include "gui/Fonts.h"


namespace zevra::reports {

QFont FontSpec::font() const
{
    QFont f = gui::namedFont(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    // Reports are laid out in millimetres: glyph advances must not snap to device pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

size_t qHash(const FontSpec &font, size_t seed) { return qHashMulti(seed, font.family, font.pointSize, font.bold); }

} // namespace zevra::reports
