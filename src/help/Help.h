#pragma once

#include <QString>

class QApplication;
class QWidget;

// What the rest of the program calls for help and About.
namespace zevra::help {

// The entry point's set-up: the application's help file is "ZEVRA.HLP", and
// F1 in any window opens the help viewer at that window's "helpKeyword" topic.
// Call once, after the QApplication exists.
void installHelp(QApplication &app, const QString &helpFile = QStringLiteral("ZEVRA.HLP"));

// The Help menu's "Допомога" (N5Click): the help file "Zevra.hlp" at its
// contents page, shown and brought forward.
void showHelpContents();

// The Help menu's "Про прграму" (nAboutClick): the About dialog, owned by the
// main window and centred on it, shown modally and freed when it closes.
void showAbout(QWidget *mainWindow);

} // namespace zevra::help
