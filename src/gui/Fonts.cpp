#include "gui/Fonts.h"

#include <QStringList>

namespace zevra::gui {

namespace {

// Liberation (fonts-liberation2) has the metrics of Arial and Times New Roman;
// P052 (fonts-urw-base35) is URW's Palladio, the face Book Antiqua was drawn
// after. Neither has every symbol a name or a reason may hold (☃, ✓, ₴ in an
// old face): DejaVu Sans (fonts-dejavu-core) has them, and is named last in
// every list so that Qt takes it before anything else the machine may have.
const QString sans = QStringLiteral("Liberation Sans");
const QString serif = QStringLiteral("Liberation Serif");
const QString bookSerif = QStringLiteral("P052");
const QString widestCoverage = QStringLiteral("DejaVu Sans");

} // namespace

void installFontSubstitutions()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Substitutes are tried only when the named family is not installed, so a
    // machine that has the original fonts keeps them; the later ones of a list
    // are the fallbacks for characters the first lacks.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {sans, widestCoverage});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {sans, widestCoverage});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {serif, widestCoverage});
    QFont::insertSubstitutions(QStringLiteral("Book Antiqua"), {bookSerif, widestCoverage});
}

QFont namedFont(const QString &family)
{
    installFontSubstitutions();
    return QFont(family);
}

QStringList dependedFaces() { return {sans, serif, bookSerif, widestCoverage}; }

} // namespace zevra::gui
