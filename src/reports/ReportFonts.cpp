#include "reports/ReportFonts.h"

#include <QStringList>

namespace zevra::reports {

void installFontSubstitutions()
{
    static const bool installed = [] {
        QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans")});
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman")});
        QFont::insertSubstitutions(QStringLiteral("Book Antiqua"), {QStringLiteral("P052"), QStringLiteral("URW Palladio L"), QStringLiteral("Liberation Serif")});
        return true;
    }();
    Q_UNUSED(installed);
}

QFont FontSpec::font() const
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    // Reports are laid out in millimetres: glyph advances must not snap to device pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace zevra::reports
