#pragma once

#include <QLocale>
#include <QStringList>

namespace zevra::gui {

// Qt's own texts (the buttons of a file dialog, the print preview's tools, the
// help viewer's) in the language of ours, from the translations Qt installs
// (Debian's qt6-translations-l10n). Returns the catalogues it loaded; a missing
// one leaves those texts in English and is no error.
QStringList installQtTranslations(const QLocale &locale);

} // namespace zevra::gui
