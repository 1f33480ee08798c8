#pragma once

#include <QString>

namespace zevra::shell {

// Which database the program started from the desktop's menu works on. There
// is no working folder to speak of there: the one named on the command line or
// by ZEVRA_DATABASE, else the last one opened from the desktop, else base.db in
// the user's data folder (~/.local/share/zevra/base.db).
class DesktopDatabase
{
public:
    static QString location(const QString &commandLineValue);
    // Kept for the next start. A server address never holds a password, so
    // none reaches the settings.
    static void remember(const QString &location);
    static QString remembered();
    static QString defaultFile();
    // A file that is not there yet: what the first start offers to make.
    static bool isMissingFile(const QString &location);
};

} // namespace zevra::shell
