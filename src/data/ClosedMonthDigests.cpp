#include "data/ClosedMonthDigests.h"

#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/ValueHash.h"
#include "dates/DateFormat.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <tuple>

namespace zevra::data {

namespace {

// An absence as the digests read it: the day as SQLite's text, a day without
// a time of day as its date alone, no date as the timesheet's 30.12.1899.
struct Absence
{
    qint64 employee = 0;
    QString day;
    qint64 reason = 0;
    QVariant hours;

    QString key() const { return QStringLiteral("%1|%2|%3").arg(employee).arg(day).arg(reason); }
    QDate month() const { return QDate(day.left(4).toInt(), day.mid(5, 2).toInt(), 1); }
    auto order() const { return std::make_tuple(employee, day, reason, hours.isNull(), hours.toString()); }
};

const QString noDate = QStringLiteral("'1899-12-30'");

QString dayText(const QVariant &stored)
{
    QString text = stored.toString().left(19).replace(u'T', u' ');
    if (stored.isNull() || text.isEmpty())
        return QStringLiteral("1899-12-30");
    if (text.endsWith(u" 00:00:00"))
        text.chop(9);
    return text;
}

QString isoDay(const QDate &date) { return date.toString(Qt::ISODate); }

// The absences of `table` ("tabel" or the stored copy) whose day is in [from, before).
QList<Absence> readAbsences(const Database &db, bool stored, const QDate &from, const QDate &before)
{
    const QString columns = stored ? QStringLiteral("ca_tab_N, ca_data, ca_id_nevih, ca_hour")
                                   : QStringLiteral("tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour");
    const QString day = QStringLiteral("coalesce(%1, %2)").arg(stored ? QStringLiteral("ca_data") : QStringLiteral("tabel_data"), noDate);
    QStringList where;
    QVariantList values;
    if (from.isValid()) {
        where << day + QStringLiteral(" >= ?");
        values << isoDay(from);
    }
    if (before.isValid()) {
        where << day + QStringLiteral(" < ?");
        values << isoDay(before);
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2%3")
                              .arg(columns, stored ? QStringLiteral("closed_month_absence") : QStringLiteral("tabel"),
                                   where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                          values);
    QList<Absence> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), dayText(q.value(1)), q.value(2).toLongLong(), q.value(3)});
    return rows;
}

QMap<QDate, QList<Absence>> byMonth(const QList<Absence> &rows)
{
    QMap<QDate, QList<Absence>> months;
    for (const Absence &row : rows)
        months[row.month()].append(row);
    return months;
}

QString digestOf(QList<Absence> rows)
{
    std::sort(rows.begin(), rows.end(), [](const Absence &a, const Absence &b) { return a.order() < b.order(); });
    ValueHash hash;
    for (const Absence &row : std::as_const(rows)) {
        hash.add(row.employee);
        hash.addText(row.day.toUtf8());
        hash.add(row.reason);
        hash.add(row.hours);
    }
    return hash.hex();
}

// "Таб № 7 (Савченко Іван), 03.11.2026, причина 2 (Хвороба), годин: 8".
QString described(const Database &db, const Absence &row)
{
    const auto named = [&](const QString &sql, qint64 id) {
        QSqlQuery q = db.exec(sql, {id});
        return q.next() ? QStringLiteral(" (%1)").arg(q.value(0).toString().simplified()) : QString();
    };
    const QDate date = QDate::fromString(row.day.left(10), Qt::ISODate);
    const QString day = date.isValid() ? dates::shortDate(date) + row.day.mid(10) : row.day;
    return QStringLiteral("Таб № %1%2, %3, причина %4%5, годин: %6")
        .arg(row.employee)
        .arg(named(QStringLiteral("SELECT f_rab || ' ' || coalesce(name_rab, '') FROM works WHERE tab_N = ?"), row.employee), day)
        .arg(row.reason)
        .arg(named(QStringLiteral("SELECT name_nevih FROM reason WHERE id_nevih = ?"), row.reason),
             row.hours.isNull() ? QStringLiteral("—") : row.hours.toString());
}

// What differs between the rows stored at closing and those there now.
QStringList differences(const Database &db, const QList<Absence> &before, const QList<Absence> &after)
{
    QMap<QString, QList<Absence>> was, is;
    for (const Absence &row : before)
        was[row.key()].append(row);
    for (const Absence &row : after)
        is[row.key()].append(row);
    QStringList keys = was.keys() + is.keys();
    keys.removeDuplicates();
    std::sort(keys.begin(), keys.end());
    QStringList lines;
    for (const QString &key : std::as_const(keys)) {
        QList<Absence> gone = was.value(key);
        QList<Absence> come = is.value(key);
        // The rows alike on both sides are no change.
        for (auto it = gone.begin(); it != gone.end();) {
            const auto same = std::find_if(come.begin(), come.end(), [&](const Absence &row) { return row.order() == it->order(); });
            if (same == come.end()) {
                ++it;
                continue;
            }
            come.erase(same);
            it = gone.erase(it);
        }
        if (gone.size() == 1 && come.size() == 1) {
            lines << QStringLiteral("змінено: %1 (було годин: %2)")
                         .arg(described(db, come.first()), gone.first().hours.isNull() ? QStringLiteral("—") : gone.first().hours.toString());
            continue;
        }
        for (const Absence &row : std::as_const(gone))
            lines << QStringLiteral("вилучено: ") + described(db, row);
        for (const Absence &row : std::as_const(come))
            lines << QStringLiteral("додано: ") + described(db, row);
    }
    return lines;
}

} // namespace

bool ClosedMonthDigests::arePresent(const Database &db)
{
    return db.dialect().isSqlite() && db.hasTable(QStringLiteral("closed_month_digest"));
}

void ClosedMonthDigests::createTables(Database &db)
{
    if (!db.dialect().isSqlite())
        return;
    db.exec(Schema::createStatement(Schema::table(u"closed_month_digest"), true));
    db.exec(Schema::createStatement(Schema::table(u"closed_month_absence"), true));
    if (const QDate firstOpen = ClosedMonths::firstOpenMonth(db); firstOpen.isValid())
        record(db, {}, firstOpen);
}

void ClosedMonthDigests::record(Database &db, const QDate &from, const QDate &firstOpen)
{
    if (!arePresent(db))
        return;
    // What a month held before it opened again (by another program) goes.
    db.exec(QStringLiteral("DELETE FROM closed_month_digest WHERE digest_month < ?%1").arg(from.isValid() ? QStringLiteral(" AND digest_month >= ?") : QString()),
            from.isValid() ? QVariantList{isoDay(firstOpen), isoDay(from)} : QVariantList{isoDay(firstOpen)});
    const QString day = QStringLiteral("coalesce(ca_data, %1)").arg(noDate);
    db.exec(QStringLiteral("DELETE FROM closed_month_absence WHERE %1 < ?%2").arg(day, from.isValid() ? QStringLiteral(" AND %1 >= ?").arg(day) : QString()),
            from.isValid() ? QVariantList{isoDay(firstOpen), isoDay(from)} : QVariantList{isoDay(firstOpen)});
    const QString tabelDay = QStringLiteral("coalesce(tabel_data, %1)").arg(noDate);
    db.exec(QStringLiteral("INSERT INTO closed_month_absence (ca_tab_N, ca_data, ca_id_nevih, ca_hour) "
                           "SELECT tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour FROM tabel WHERE %1 < ?%2")
                .arg(tabelDay, from.isValid() ? QStringLiteral(" AND %1 >= ?").arg(tabelDay) : QString()),
            from.isValid() ? QVariantList{isoDay(firstOpen), isoDay(from)} : QVariantList{isoDay(firstOpen)});
    const QMap<QDate, QList<Absence>> months = byMonth(readAbsences(db, true, from, firstOpen));
    for (auto month = months.cbegin(); month != months.cend(); ++month)
        db.exec(QStringLiteral("INSERT INTO closed_month_digest (digest_month, digest_hash, digest_rows) VALUES (?, ?, ?)"),
                {isoDay(month.key()), digestOf(month.value()), qint64(month.value().size())});
}

void ClosedMonthDigests::forget(Database &db, const QDate &from)
{
    if (!arePresent(db))
        return;
    const QVariantList values = from.isValid() ? QVariantList{isoDay(from)} : QVariantList{};
    db.exec(QStringLiteral("DELETE FROM closed_month_digest") + (from.isValid() ? QStringLiteral(" WHERE digest_month >= ?") : QString()),
            values);
    db.exec(QStringLiteral("DELETE FROM closed_month_absence")
                + (from.isValid() ? QStringLiteral(" WHERE coalesce(ca_data, %1) >= ?").arg(noDate) : QString()),
            values);
}

QList<ClosedMonthDigests::ChangedMonth> ClosedMonthDigests::changedMonths(const Database &db)
{
    if (!arePresent(db))
        return {};
    const QDate firstOpen = ClosedMonths::firstOpenMonth(db);
    QMap<QDate, QString> stored;
    for (QSqlQuery q = db.exec(QStringLiteral("SELECT digest_month, digest_hash FROM closed_month_digest")); q.next();)
        stored.insert(QDate::fromString(q.value(0).toString().left(10), Qt::ISODate), q.value(1).toString());
    const QMap<QDate, QList<Absence>> current = firstOpen.isValid() ? byMonth(readAbsences(db, false, {}, firstOpen))
                                                                    : QMap<QDate, QList<Absence>>{};
    QList<QDate> months = stored.keys() + current.keys();
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    QList<ChangedMonth> changed;
    for (const QDate &month : std::as_const(months)) {
        if (!firstOpen.isValid() || month >= firstOpen) {
            changed.append({month, {QStringLiteral("місяць закрито програмою, але тепер він відкритий: його закриття зняла інша програма")}});
            continue;
        }
        const QString now = current.contains(month) ? digestOf(current.value(month)) : QString();
        if (now == stored.value(month))
            continue;
        const QList<Absence> atClosing = readAbsences(db, true, month, month.addMonths(1));
        QStringList rows = differences(db, atClosing, current.value(month));
        if (stored.contains(month) && digestOf(atClosing) != stored.value(month))
            rows << QStringLiteral("копію невиходів місяця, збережену під час закриття, теж змінено");
        if (rows.isEmpty())
            rows << QStringLiteral("невиходи місяця не збігаються з тими, що були на час закриття");
        changed.append({month, rows});
    }
    return changed;
}

} // namespace zevra::data
