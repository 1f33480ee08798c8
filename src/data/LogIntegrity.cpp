#include "data/LogIntegrity.h"

#include "data/ChangeLog.h"
#include "data/Database.h"
#include "data/LogChain.h"
#include "dates/DateFormat.h"

#include <QSqlQuery>

namespace zevra::data {

namespace {

// "№ 12 (03.11.2026 14:05:09, Табель невиходів, змінено)".
QString rowNamed(const QSqlQuery &row)
{
    return QStringLiteral("№ %1 (%2, %3, %4)")
        .arg(row.value(0).toString(), ChangeLog::shownTime(row.value(1).toString()),
             ChangeLog::tableTitle(row.value(3).toString()), ChangeLog::operationTitle(row.value(4).toString()));
}

QString removedRows(qint64 first, qint64 last)
{
    return first == last ? QStringLiteral("запис № %1").arg(first) : QStringLiteral("записи № %1–%2").arg(first).arg(last);
}

// The first link of the chain that does not hold, walking the log in order.
std::optional<QString> firstBrokenLink(const Database &db)
{
    const QStringList &columns = LogChain::contentColumns();
    QSqlQuery row = db.exec(QStringLiteral("SELECT %1, prev_hash, row_hash FROM change_log ORDER BY change_id").arg(columns.join(QStringLiteral(", "))));
    const int prevAt = int(columns.size());
    std::optional<qint64> previousId;
    QVariant previousHash;
    while (row.next()) {
        const qint64 id = row.value(0).toLongLong();
        QVariantList contents;
        for (int i = 0; i < prevAt; ++i)
            contents << row.value(i);
        const QVariant linkedTo = row.value(prevAt);
        const QVariant hash = row.value(prevAt + 1);
        if (hash.isNull() || hash.toString() != LogChain::rowHash(linkedTo, contents))
            return QStringLiteral("Запис журналу змін %1 змінено або додано в обхід програми: він не збігається зі своєю контрольною сумою.")
                .arg(rowNamed(row));
        const bool linked = linkedTo.isNull() ? previousHash.isNull() : !previousHash.isNull() && linkedTo.toString() == previousHash.toString();
        if (!linked) {
            if (!previousId)
                return QStringLiteral("Перед записом журналу змін %1 вилучено записи: він посилається на попередній, якого немає.")
                    .arg(rowNamed(row));
            if (*previousId + 1 < id)
                return QStringLiteral("Перед записом журналу змін %1 вилучено %2.").arg(rowNamed(row), removedRows(*previousId + 1, id - 1));
            return QStringLiteral("Запис журналу змін № %1 змінено в обхід програми: наступний за ним запис %2 посилається на інший.")
                .arg(*previousId)
                .arg(rowNamed(row));
        }
        previousId = id;
        previousHash = hash;
    }
    return std::nullopt;
}

} // namespace

LogIntegrityReport LogIntegrity::check(const Database &db, Scope scope)
{
    LogIntegrityReport report;
    if (!db.dialect().isSqlite()) {
        report.onServer = true;
        return report;
    }
    if (scope == Scope::Everything && db.hasTable(QStringLiteral("change_log")) && LogChain::isPresent(db)) {
        report.chainChecked = true;
        report.brokenLink = firstBrokenLink(db);
    }
    report.changedMonths = ClosedMonthDigests::changedMonths(db);
    return report;
}

QString LogIntegrityReport::text(int maxLines) const
{
    QStringList lines;
    if (brokenLink)
        lines << *brokenLink;
    for (const ClosedMonthDigests::ChangedMonth &month : changedMonths) {
        lines << QStringLiteral("Закритий місяць %1 змінено після закриття:").arg(dates::periodText(month.month));
        for (const QString &row : month.rows)
            lines << QStringLiteral("  ") + row;
    }
    if (maxLines > 0 && lines.size() > maxLines) {
        const qsizetype rest = lines.size() - (maxLines - 1);
        lines.resize(maxLines - 1);
        lines << QStringLiteral("…і ще рядків: %1 (усі — у подробицях і в zevra log --verify).").arg(rest);
    }
    if (!lines.isEmpty())
        return lines.join(u'\n');
    if (onServer)
        return QStringLiteral("Журнал змін на сервері PostgreSQL бережуть права сервера: його пишуть лише тригери сервера, "
                              "а змінити чи вилучити його записи клієнти не можуть. Перевіряти немає чого.");
    if (!chainChecked)
        return QStringLiteral("Закриті місяці не змінено після закриття.");
    return QStringLiteral("Журнал змін цілий; закриті місяці не змінено після закриття.");
}

} // namespace zevra::data
