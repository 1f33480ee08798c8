#include "gui/Fonts.h"

#include <QFont>
#include <QStringList>

namespace zevra::gui {

void installFontSubstitutions()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Substitutes are tried only when the named family is not installed, so a
    // machine that has the original fonts keeps them.
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")};
    const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
    // P052 is URW's Palladio, the face Book Antiqua was drawn after.
    QFont::insertSubstitutions(QStringLiteral("Book Antiqua"),
                               {QStringLiteral("P052"), QStringLiteral("TeX Gyre Pagella"), QStringLiteral("Liberation Serif")});
}

} // namespace zevra::gui
