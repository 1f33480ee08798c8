#pragma once

#include <QString>

namespace zevra::shell {

// The program started from the desktop's menu (`zevra --desktop`): no terminal
// to read a message in, so a database that is not there leads to the first
// start, and one that does not open, after its message, to a choice of
// another. Then the login and the main window, as always. Returns the exit
// code: 0 when the clerk leaves or the login fails, 1 when they leave after a
// database failed to open.
int runDesktop(const QString &commandLineDatabase);

} // namespace zevra::shell
