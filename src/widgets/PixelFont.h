#pragma once

#include "gui/Fonts.h"

#include <QFont>
#include <QString>

namespace zevra::widgets {

// The windows are laid out in pixels, their fonts too ("MS Sans Serif" 11 px);
// the program's font substitutions decide what draws them.
inline QFont pixelFont(const QString &family, int pixels, bool bold = false)
{
    QFont font = gui::namedFont(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace zevra::widgets
