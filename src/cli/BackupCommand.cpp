#include "cli/Commands.h"

#include "data/Database.h"
#include "data/DatabaseBackup.h"

#include <QDir>
#include <algorithm>

namespace zevra::cli {

namespace {

QString theFile(const Invocation &inv, const QString &usage)
{
    if (inv.words.size() != 1)
        throw UsageError(QStringLiteral("Вкажіть один файл копії: %1").arg(usage));
    return inv.words.first();
}

} // namespace

int backupCommand(const Invocation &inv, QTextStream &out)
{
    const QString target = theFile(inv, QStringLiteral("zevra backup [--database ШЛЯХ|URL] ФАЙЛ"));
    const QString location = data::Database::defaultLocation(inv.database);
    data::backUpDatabase(location, target);
    out << QStringLiteral("Копію бази даних «%1» записано у файл «%2» і перевірено.\n").arg(location, QDir::toNativeSeparators(target));
    return 0;
}

int restoreCommand(const Invocation &inv, QTextStream &out)
{
    const QString backup = theFile(inv, QStringLiteral("zevra restore ФАЙЛ [--database ШЛЯХ|URL]"));
    const QString location = data::Database::defaultLocation(inv.database);
    const data::DatabaseRestore restored = data::restoreDatabase(location, backup);
    const QString kept = QDir::toNativeSeparators(restored.keptFile);
    if (!restored.damage.isEmpty())
        out << QStringLiteral("Попередня база даних була пошкоджена (SQLite: %1); її збережено як є у файлі «%2».\n").arg(restored.damage, kept);
    else if (!restored.keptFile.isEmpty())
        out << QStringLiteral("Попередню базу даних збережено у файлі «%1».\n").arg(kept);
    // A server's older backup is brought up to this program's schema by this open.
    const auto db = data::Database::open(location, data::Database::OpenMode::Existing, inv.session);
    out << QStringLiteral("Базу даних «%1» відновлено з копії «%2».\n").arg(db->location(), QDir::toNativeSeparators(backup));
    const int upgradedTo = std::max(restored.restoredVersion, db->upgradeReport().toVersion);
    if (upgradedTo > restored.backupVersion)
        out << QStringLiteral("Схему копії оновлено з версії %1 до версії %2.\n").arg(restored.backupVersion).arg(upgradedTo);
    return 0;
}

} // namespace zevra::cli
