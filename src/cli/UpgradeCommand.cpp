#include "cli/Commands.h"
#include "data/Database.h"
#include "data/SchemaSteps.h"

#include <QDir>

namespace zevra::cli {

// Opening a database brings it up to date; this verb opens one for nothing
// else, and says what that did.
int upgradeCommand(const Invocation &inv, QTextStream &out)
{
    if (!inv.words.isEmpty())
        throw UsageError(QStringLiteral("Зайві слова: «%1». Використання: zevra upgrade [--database ШЛЯХ|URL]").arg(shownInput(inv.words.join(u' '))));
    const auto db = data::Database::open(data::Database::defaultLocation(inv.database));
    if (!db->hasZevraTables())
        throw Error(QStringLiteral("У базі даних «%1» немає таблиць Зеври: оновлювати нічого. Нову базу даних створює команда «zevra init».")
                        .arg(db->location()));
    const data::SchemaUpgradeReport &report = db->upgradeReport();
    if (!report.upgraded()) {
        out << QStringLiteral("База даних «%1» уже має найновішу версію схеми (%2): нічого не змінено.\n")
                   .arg(db->location())
                   .arg(data::newestSchemaVersion());
        return 0;
    }
    out << QStringLiteral("Базу даних «%1» оновлено з версії схеми %2 до версії %3.\n")
               .arg(db->location())
               .arg(report.fromVersion)
               .arg(report.toVersion);
    for (const QString &step : report.steps)
        out << QStringLiteral("  додано: %1\n").arg(step);
    if (!report.backupFile.isEmpty())
        out << QStringLiteral("Копія бази даних до оновлення: %1\n").arg(QDir::toNativeSeparators(report.backupFile));
    return 0;
}

} // namespace zevra::cli
