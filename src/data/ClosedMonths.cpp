#include "data/ClosedMonths.h"

#include "data/Access.h"
#include "data/ClosedMonthDigests.h"
#include "data/Database.h"
#include "data/Transaction.h"
#include "dates/DateFormat.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace zevra::data {

namespace {

QDate monthOf(const QDate &date)
{
    return dates::firstDayOfMonth(date.isValid() ? date : dates::zeroDate().date());
}

QVariant dbDate(const Database &db, const QDate &date) { return db.dialect().dateTimeToDb(QDateTime(date, QTime(0, 0))); }

// A server lets writers that began before a change of the closed months go on
// with what they read: the change waits for them, and they for it. SQLite's
// write lock does the same for the whole file.
void lockAbsences(Database &db)
{
    if (!db.dialect().isSqlite())
        db.exec(QStringLiteral("LOCK TABLE tabel IN SHARE MODE"));
}

void storeFirstOpenMonth(Database &db, const QDate &current, const QDate &firstOpen)
{
    if (current.isValid())
        db.exec(QStringLiteral("UPDATE closed_months SET closed_before = ?"), {dbDate(db, firstOpen)}, QStringLiteral("closed_months"));
    else
        db.exec(QStringLiteral("INSERT INTO closed_months (closed_before) VALUES (?)"), {dbDate(db, firstOpen)}, QStringLiteral("closed_months"));
}

} // namespace

QDate ClosedMonths::firstOpenMonth(const Database &db)
{
    QSqlQuery q = db.exec(db.dialect().isSqlite() ? QStringLiteral("SELECT max(closed_before) FROM closed_months")
                                                  : QStringLiteral("SELECT to_char(max(closed_before), 'YYYY-MM-DD') FROM closed_months"));
    if (!q.next() || q.value(0).isNull())
        return {};
    return QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
}

bool ClosedMonths::isClosed(const Database &db, const QDate &date)
{
    const QDate firstOpen = firstOpenMonth(db);
    return firstOpen.isValid() && monthOf(date) < firstOpen;
}

void ClosedMonths::refuseChangeIn(const Database &db, const QDate &date)
{
    if (isClosed(db, date))
        throw refusal(date);
}

void ClosedMonths::closeThrough(Database &db, const QDate &month)
{
    Access::require(db, Action::CloseMonth);
    Transaction transaction(db, Database::Lock::Write);
    lockAbsences(db);
    const QDate current = firstOpenMonth(db);
    const QDate firstOpen = monthOf(month).addMonths(1);
    if (current.isValid() && current >= firstOpen)
        throw ValidationError(QStringLiteral("Місяць %1 уже закрито.").arg(dates::periodText(month)));
    storeFirstOpenMonth(db, current, firstOpen);
    ClosedMonthDigests::record(db, current, firstOpen);
    transaction.commit();
}

void ClosedMonths::openFrom(Database &db, const QDate &month)
{
    Access::require(db, Action::CloseMonth);
    Transaction transaction(db, Database::Lock::Write);
    lockAbsences(db);
    const QDate current = firstOpenMonth(db);
    const QDate firstOpen = monthOf(month);
    if (!current.isValid() || firstOpen >= current)
        throw ValidationError(QStringLiteral("Місяць %1 не закрито.").arg(dates::periodText(month)));
    storeFirstOpenMonth(db, current, firstOpen);
    ClosedMonthDigests::forget(db, firstOpen);
    transaction.commit();
}

void ClosedMonths::openAll(Database &db)
{
    db.exec(QStringLiteral("DELETE FROM closed_months"), {}, QStringLiteral("closed_months"));
    ClosedMonthDigests::forget(db, {});
}

namespace {

// Whoever has a SQLite file can change anything in it with another program:
// what Зевра promises there is to refuse such a change itself and to show one
// made round it, not to prevent it.
const QString fileOwnerCaveat = QStringLiteral(
    "Зевра не змінюватиме їх, але власник файлу бази даних може змінити будь-що в ньому іншими програмами. "
    "Такі зміни видно: «Перевірити журнал» у журналі змін (команда zevra log --verify) назве змінені записи закритих місяців.");

} // namespace

QString ClosedMonths::closingQuestion(const Database &db, const QString &monthsToClose)
{
    if (db.dialect().isSqlite())
        return QStringLiteral("Закрити %1? %2").arg(monthsToClose, fileOwnerCaveat);
    return QStringLiteral("Закрити %1? Зміни в закритих місяцях будуть неможливі.").arg(monthsToClose);
}

QString ClosedMonths::closedNotice(const Database &db, const QString &monthsClosed)
{
    if (db.dialect().isSqlite())
        return QStringLiteral("Закрито %1. %2").arg(monthsClosed, fileOwnerCaveat);
    return QStringLiteral("Закрито %1. Зміни в закритих місяцях неможливі.").arg(monthsClosed);
}

ValidationError ClosedMonths::refusal(const QDate &date)
{
    return ValidationError(QStringLiteral("Місяць %1 закрито. Зміни в ньому неможливі.").arg(dates::periodText(monthOf(date))));
}

DatabaseError ClosedMonths::refusalOf(const QString &engineText)
{
    static const QRegularExpression month(QStringLiteral("zevra_month_closed (\\d{4})-(\\d{2})"));
    const auto m = month.match(engineText);
    const QString message = m.hasMatch() ? refusal(QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1)).message()
                                         : QStringLiteral("Місяць цього запису закрито. Зміни в ньому неможливі.");
    return DatabaseError(message, engineText, DatabaseError::Kind::Constraint);
}

QString ClosedMonths::monthsToClose(const Database &db, const QDate &month)
{
    // Refused before the clerk is asked.
    Access::require(db, Action::CloseMonth);
    const QDate last = monthOf(month);
    const QDate current = firstOpenMonth(db);
    // Refused before any question about it: there is nothing to close.
    if (current.isValid() && last < current)
        throw ValidationError(QStringLiteral("Місяць %1 уже закрито.").arg(dates::periodText(last)));
    if (!current.isValid())
        return QStringLiteral("усі місяці до %1 включно").arg(dates::monthOfYearText(last));
    if (current == last)
        return QStringLiteral("місяць %1").arg(dates::periodText(last));
    return QStringLiteral("місяці від %1 до %2").arg(dates::monthOfYearText(current), dates::monthOfYearText(last));
}

} // namespace zevra::data
