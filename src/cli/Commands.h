#pragma once

#include "cli/Invocation.h"
#include "base/Errors.h"

#include <QTextStream>

namespace zevra::cli {

// The desktop-free verbs of `zevra`. Each returns the exit code; errors are
// thrown as zevra::Error and printed by run(), which exits 2 for a UsageError
// (the command line cannot be read) and 1 for any other.
int run(const QStringList &arguments);

int initCommand(const Invocation &inv, QTextStream &out);
int userCommand(const Invocation &inv, QTextStream &out);
int importCommand(const Invocation &inv, QTextStream &out);
int reportCommand(const Invocation &inv, QTextStream &out);
int upgradeCommand(const Invocation &inv, QTextStream &out);
int calendarCommand(const Invocation &inv, QTextStream &out);
int monthCommand(const Invocation &inv, QTextStream &out);
int logCommand(const Invocation &inv, QTextStream &out);
int backupCommand(const Invocation &inv, QTextStream &out);
int restoreCommand(const Invocation &inv, QTextStream &out);
int employeesCommand(const Invocation &inv, QTextStream &out);

// Has Qt's own messages shown only for --verbose, each beginning "zevra:".
void filterQtMessages(const QStringList &arguments);

// Whether the command line needs a GUI application (fonts, PDF drawing): the report verb.
bool needsGuiApplication(const QStringList &arguments);
// Has the GUI application of the verbs run on the offscreen platform, whatever
// the environment says; the program hands it no Qt options (-platform) either.
void prepareHeadlessGui();

} // namespace zevra::cli
