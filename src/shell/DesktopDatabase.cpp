#include "shell/DesktopDatabase.h"

#include "data/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace zevra::shell {

namespace {

const QString lastDatabaseKey = QStringLiteral("desktop/lastDatabase");

// Named in full, so that the file is ~/.config/zevra/zevra.conf whatever the
// application calls itself (a test does not call itself zevra).
QSettings settings() { return QSettings(QStringLiteral("zevra"), QStringLiteral("zevra")); }

} // namespace

QString DesktopDatabase::location(const QString &commandLineValue)
{
    const QString named = data::Database::namedLocation(commandLineValue);
    if (!named.isEmpty())
        return named;
    const QString last = remembered();
    return last.isEmpty() ? defaultFile() : last;
}

void DesktopDatabase::remember(const QString &location)
{
    const QString kept = data::Database::isServerUrl(location) ? location : QFileInfo(location).absoluteFilePath();
    settings().setValue(lastDatabaseKey, kept);
}

QString DesktopDatabase::remembered() { return settings().value(lastDatabaseKey).toString(); }

QString DesktopDatabase::defaultFile()
{
    // The application is "zevra", of no organisation: ~/.local/share/zevra.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/base.db");
}

bool DesktopDatabase::isMissingFile(const QString &location)
{
    return !data::Database::isServerUrl(location) && !QFileInfo::exists(location);
}

} // namespace zevra::shell
