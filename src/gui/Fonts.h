#pragma once

#include <QFont>
#include <QString>

namespace zevra::gui {

// The windows and reports name the fonts of the machines the clerks used ("MS
// Sans Serif", "Arial", "Times New Roman", "Book Antiqua"); where those are
// missing they render with the free fonts of the same metrics that the program
// depends on, and a character none of those has comes from one face of wide
// coverage, the same on every machine. Call before the first window or report
// measures text; calling it again does nothing.
void installFontSubstitutions();

// A font of the family named, the substitutions installed first: every face a
// window or a report names is made here, so that no path lays text out in
// whatever the machine's fontconfig would pick.
QFont namedFont(const QString &family);

// The faces the program depends on (the package's fonts): those that stand in
// for the names above, and the one for characters they lack.
QStringList dependedFaces();

} // namespace zevra::gui
