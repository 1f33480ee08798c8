#include "cli/Commands.h"

#include "data/Database.h"
#include "data/DatabaseBackup.h"

#include <QDir>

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
    if (!restored.keptFile.isEmpty())
        out << QStringLiteral("Попередню базу даних збережено у файлі «%1».\n").arg(QDir::toNativeSeparators(restored.keptFile));
    // Opening brings an older backup up to this program's schema.
    const auto db = data::Database::open(location);
    out << QStringLiteral("Базу даних «%1» відновлено з копії «%2».\n").arg(db->location(), QDir::toNativeSeparators(backup));
    if (const data::SchemaUpgradeReport &report = db->upgradeReport(); report.upgraded())
        out << QStringLiteral("Схему копії оновлено з версії %1 до версії %2.\n").arg(report.fromVersion).arg(report.toVersion);
    return 0;
}

} // namespace zevra::cli
