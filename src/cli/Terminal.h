#pragma once

#include <QString>

namespace zevra::cli {

// Reads one line from standard input; with `hidden`, and when standard input
// is a terminal, the typed characters are not echoed.
QString readLine(const QString &prompt, bool hidden);

} // namespace zevra::cli
