#include "app/AbsenceRangeEntry.h"

#include "base/Errors.h"
#include "calendar/AbsenceDays.h"
#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/DayPeriod.h"
#include "data/PreparedStatement.h"
#include "data/Transaction.h"
#include "data/WorkCalendarData.h"
#include "dates/DateFormat.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <QSqlQuery>

namespace zevra::app {

using data::Database;
using data::Dialect;
using data::PreparedStatement;
using data::Transaction;
using data::ClosedMonths;
using data::DayPeriod;
using data::FieldType;

namespace {

QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString datesText(const QList<QDate> &dates)
{
    QStringList texts;
    for (const QDate &date : dates)
        texts << dates::shortDate(date);
    return texts.join(QStringLiteral(", "));
}

// The requested employees once each, in the request's order.
QList<int> distinct(const QList<int> &employees)
{
    QList<int> once;
    for (const int employee : employees)
        if (!once.contains(employee))
            once << employee;
    return once;
}

} // namespace

AbsenceRangeEntry::AbsenceRangeEntry(Database &database, const QDate &workingPeriod)
    : m_database(database), m_month(workingPeriod.isValid() ? dates::firstDayOfMonth(workingPeriod) : QDate())
{
}

QDate AbsenceRangeEntry::checkedDate(const QDate &date) const
{
    // The grid's own refusal of a date outside the working month.
    if (!dates::isInWorkingMonth(date, m_month))
        throw ValidationError(dates::outsideWorkingMonthMessage());
    return date;
}

void AbsenceRangeEntry::check(const AbsenceRange &range) const
{
    if (range.employees.isEmpty())
        throw ValidationError(QStringLiteral("Не обрано жодного працівника."));
    if (range.reason <= 0)
        throw ValidationError(QStringLiteral("Оберіть причину невиходу."));
    if (checkedDate(range.first) > checkedDate(range.last))
        throw ValidationError(QStringLiteral("Перша дата пізніша за останню."));
    // Hours out of range the table's own rule refuses, in the words Database::translate gives it.
}

QString AbsenceRangeEntry::employeeName(const QString &surname, const QString &name)
{
    return QStringLiteral("%1 %2").arg(surname, name).trimmed();
}

QList<AbsenceRangeResult> AbsenceRangeEntry::write(const AbsenceRange &range)
{
    check(range);
    const QList<calendar::AbsenceDay> days =
        calendar::absenceDays(loadWorkCalendar(m_database), range.first, range.last, range.workingDaysOnly, range.hours);
    const Dialect &dialect = m_database.dialect();
    const QVariantList period = DayPeriod{range.first, range.last}.values();

    // Declared before the transaction: freeing a statement is a statement of its own on PostgreSQL.
    PreparedStatement employee(m_database, QStringLiteral("SELECT f_rab, name_rab FROM works WHERE tab_N = ?")
                                               + dialect.rowLock(Dialect::RowLock::Held));
    PreparedStatement taken(m_database, QStringLiteral("SELECT %1 FROM tabel WHERE tabel_tab_N = ? AND tabel_id_nevih = ? "
                                                       "AND %2")
                                            .arg(dialect.selectColumn(QStringLiteral("tabel_data"), FieldType::DateTime), DayPeriod::condition()));
    PreparedStatement insert(m_database,
                             QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (?, ?, ?, ?)"),
                             QStringLiteral("tabel"));
    Transaction transaction(m_database, Database::Lock::Write);
    // The range lies in the working month; whether payroll closed it is read
    // under the lock too, since the dialog may have been open while it did.
    ClosedMonths::refuseChangeIn(m_database, range.first);
    // Read again under the lock: the dialog may have been open while another clerk changed the books.
    if (!m_database.exec(QStringLiteral("SELECT 1 FROM reason WHERE id_nevih = ?") + dialect.rowLock(Dialect::RowLock::Kept),
                         {range.reason})
             .next())
        throw ValidationError(QStringLiteral("Цієї причини невиходу вже немає: її вилучив інший користувач. Нічого не записано."));

    const QList<int> employees = distinct(range.employees);
    // Each employee's row held in the order of the numbers, so that two clerks
    // entering ranges for the same people wait for each other rather than deadlock,
    // and the second one finds the first one's days taken.
    QList<int> lockOrder = employees;
    std::sort(lockOrder.begin(), lockOrder.end());
    QHash<int, AbsenceRangeResult> done;
    for (const int tabN : std::as_const(lockOrder)) {
        QSqlQuery &found = employee.exec({tabN});
        if (!found.next())
            throw ValidationError(QStringLiteral("Працівника з табельним номером %1 уже немає: його вилучив інший користувач. Нічого не записано.")
                                      .arg(tabN));
        AbsenceRangeResult result{tabN, employeeName(found.value(0).toString(), found.value(1).toString())};
        if (const auto read = range.namesAsRead.constFind(tabN); read != range.namesAsRead.constEnd() && *read != result.name)
            throw DatabaseError(QStringLiteral("Працівника «%1 %2» тим часом змінив або вилучив інший користувач (тепер під номером %1 — %3). "
                                               "Нічого не записано. Закрийте вікно й відкрийте його знову, щоб побачити поточні дані.")
                                    .arg(tabN)
                                    .arg(*read, result.name),
                                {}, DatabaseError::Kind::Conflict);
        QSet<QDate> existing;
        QSqlQuery &rows = taken.exec(QVariantList{tabN, range.reason} + period);
        while (rows.next())
            existing.insert(storedDate(rows.value(0)));
        for (const calendar::AbsenceDay &day : days) {
            if (existing.contains(day.date)) {
                result.skipped << day.date;
                continue;
            }
            insert.exec({tabN, dialect.dateTimeToDb(QDateTime(day.date, QTime(0, 0))), range.reason, day.hours});
            ++result.written;
        }
        done.insert(tabN, result);
    }
    transaction.commit();
    QList<AbsenceRangeResult> results;
    for (const int tabN : employees)
        results << done.value(tabN);
    return results;
}

QString AbsenceRangeEntry::summary(const QList<AbsenceRangeResult> &results, const QString &reasonName)
{
    int written = 0;
    for (const AbsenceRangeResult &result : results)
        written += result.written;
    QStringList lines{QStringLiteral("Записано рядків: %1.").arg(written)};
    if (results.size() > 1) {
        lines << QString();
        for (const AbsenceRangeResult &result : results)
            lines << QStringLiteral("%1 %2: %3").arg(result.employee).arg(result.name).arg(result.written);
    }
    QStringList skipped;
    for (const AbsenceRangeResult &result : results)
        if (!result.skipped.isEmpty())
            skipped << (results.size() > 1 ? QStringLiteral("%1 %2: %3").arg(result.employee).arg(result.name, datesText(result.skipped))
                                           : datesText(result.skipped));
    if (!skipped.isEmpty())
        lines << QString() << QStringLiteral("Пропущено дні, на які вже записано «%1»:").arg(reasonName) << skipped;
    return lines.join(u'\n');
}

} // namespace zevra::app
