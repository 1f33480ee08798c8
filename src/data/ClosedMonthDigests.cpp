#include "data/ClosedMonthDigests.h"

#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqliteHandle.h"
#include "data/ValueHash.h"
#include "dates/DateFormat.h"

#include <QMap>
#include <QSqlQuery>
#include <QtEndian>
#include <algorithm>
#include <tuple>

#include <sqlite3.h>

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
    auto order() const { return std::make_tuple(employee, day, reason, hours.isNull(), hours.toString()); }
};

// The day an absence without a date has, as the timesheet shows it; and as SQL.
const QByteArray noDay = dates::zeroDate().date().toString(Qt::ISODate).toLatin1();
const QString noDate = QStringLiteral("'%1'").arg(QLatin1String(noDay));

// The day as the digest reads it (digestStep reads it alike, from SQLite's bytes).
QString dayText(const QVariant &stored)
{
    QString text = stored.toString().left(19).replace(u'T', u' ');
    if (stored.isNull() || text.isEmpty())
        return QString::fromLatin1(noDay);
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

// zevra_absence_digest(employee, day, reason, hours): the month's digest,
// whatever the order its rows come in: each row's hash added up as four
// 64-bit numbers, so that a row changed, added or removed changes the sum.
struct DigestSum
{
    quint64 lanes[4];
};

QByteArrayView textOf(sqlite3_value *value)
{
    return QByteArrayView(reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

void digestStep(sqlite3_context *context, int, sqlite3_value **values)
{
    auto *sum = static_cast<DigestSum *>(sqlite3_aggregate_context(context, sizeof(DigestSum)));
    if (!sum)
        return sqlite3_result_error_nomem(context);
    try {
        QByteArray day = sqlite3_value_type(values[1]) == SQLITE_NULL ? noDay : textOf(values[1]).toByteArray().left(19);
        if (day.isEmpty())
            day = noDay;
        day.replace('T', ' ');
        if (day.endsWith(" 00:00:00"))
            day.chop(9);
        ValueHash hash;
        hash.addText(textOf(values[0]));
        hash.addText(day);
        hash.addText(textOf(values[2]));
        if (sqlite3_value_type(values[3]) == SQLITE_NULL)
            hash.addNull();
        else
            hash.addText(textOf(values[3]));
        const QByteArray row = hash.bytes();
        for (int lane = 0; lane < 4; ++lane)
            sum->lanes[lane] += qFromLittleEndian<quint64>(row.constData() + 8 * lane);
    } catch (const Error &error) {
        sqlite3_result_error(context, error.message().toUtf8().constData(), -1);
    }
}

void digestFinal(sqlite3_context *context)
{
    auto *sum = static_cast<DigestSum *>(sqlite3_aggregate_context(context, 0));
    if (!sum)
        return sqlite3_result_null(context);
    QByteArray bytes(32, Qt::Uninitialized);
    for (int lane = 0; lane < 4; ++lane)
        qToLittleEndian<quint64>(sum->lanes[lane], bytes.data() + 8 * lane);
    const QByteArray hex = bytes.toHex();
    sqlite3_result_text(context, hex.constData(), int(hex.size()), SQLITE_TRANSIENT);
}

const char *const digestFunction = "zevra_absence_digest";
const QDate noDateMonth = dates::firstDayOfMonth(dates::zeroDate().date());

// A month's absences (of tabel, or of the copy kept at closing): how many, and their digest.
struct MonthDigest
{
    qint64 rows = 0;
    QString hash;
    bool operator==(const MonthDigest &) const = default;
};

MonthDigest digestOfMonth(const Database &db, bool stored, const QDate &month)
{
    const QString day = stored ? QStringLiteral("ca_data") : QStringLiteral("tabel_data");
    const QString columns = stored ? QStringLiteral("ca_tab_N, ca_data, ca_id_nevih, ca_hour")
                                   : QStringLiteral("tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour");
    // Read by the index of absences by date, a month at a time: each read is short.
    QString where = QStringLiteral("(%1 >= ? AND %1 < ?)").arg(day);
    if (month == noDateMonth)
        where += QStringLiteral(" OR %1 IS NULL").arg(day);
    QSqlQuery q = db.exec(QStringLiteral("SELECT count(*), %1(%2) FROM %3 WHERE %4")
                              .arg(QLatin1String(digestFunction), columns,
                                   stored ? QStringLiteral("closed_month_absence") : QStringLiteral("tabel"), where),
                          {isoDay(month), isoDay(month.addMonths(1))});
    if (!q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toString()};
}

// Every month from the earliest absence's (a dateless one's, 1899-12) to the one before `before`.
QList<QDate> monthsWithAbsences(const Database &db, const QDate &from, const QDate &before)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT min(tabel_data), count(*) - count(tabel_data) FROM tabel"));
    QList<QDate> months;
    if (!q.next())
        return months;
    if (q.value(1).toLongLong() > 0 && !from.isValid())
        months << noDateMonth;
    const QDate earliest = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
    if (!earliest.isValid())
        return months;
    QDate month = dates::firstDayOfMonth(earliest);
    if (from.isValid() && month < from)
        month = from;
    for (; month < before; month = month.addMonths(1))
        if (!months.contains(month))
            months << month;
    return months;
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

void ClosedMonthDigests::prepareConnection(const Database &db)
{
    sqlite3 *handle = sqliteHandle(db);
    if (handle && sqlite3_create_function_v2(handle, digestFunction, 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                             digestStep, digestFinal, nullptr)
                      != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Не вдалося підготувати з'єднання з базою даних до перевірки закритих місяців."),
                            QString::fromUtf8(sqlite3_errmsg(handle)), DatabaseError::Kind::Other);
}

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
    for (const QDate &month : monthsWithAbsences(db, from, firstOpen))
        if (const MonthDigest digest = digestOfMonth(db, false, month); digest.rows > 0)
            db.exec(QStringLiteral("INSERT INTO closed_month_digest (digest_month, digest_hash, digest_rows) VALUES (?, ?, ?)"),
                    {isoDay(month), digest.hash, digest.rows});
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
    QMap<QDate, MonthDigest> stored;
    for (QSqlQuery q = db.exec(QStringLiteral("SELECT digest_month, digest_rows, digest_hash FROM closed_month_digest")); q.next();)
        stored.insert(QDate::fromString(q.value(0).toString().left(10), Qt::ISODate), {q.value(1).toLongLong(), q.value(2).toString()});
    QList<QDate> months = stored.keys();
    if (firstOpen.isValid())
        months += monthsWithAbsences(db, {}, firstOpen);
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    QList<ChangedMonth> changed;
    for (const QDate &month : std::as_const(months)) {
        if (!firstOpen.isValid() || month >= firstOpen) {
            changed.append({month, {QStringLiteral("місяць закрито програмою, але тепер він відкритий: його закриття зняла інша програма")}});
            continue;
        }
        const MonthDigest now = digestOfMonth(db, false, month);
        if (now == stored.value(month))
            continue;
        const QList<Absence> atClosing = readAbsences(db, true, month, month.addMonths(1));
        QStringList rows = differences(db, atClosing, readAbsences(db, false, month, month.addMonths(1)));
        if (stored.contains(month) && digestOfMonth(db, true, month) != stored.value(month))
            rows << QStringLiteral("копію невиходів місяця, збережену під час закриття, теж змінено");
        if (rows.isEmpty())
            rows << QStringLiteral("невиходи місяця не збігаються з тими, що були на час закриття");
        changed.append({month, rows});
    }
    return changed;
}

} // namespace zevra::data
