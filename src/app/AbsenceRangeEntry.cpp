#include "app/AbsenceRangeEntry.h"

#include "data/Access.h"

#include "base/Errors.h"
#include "calendar/AbsenceDays.h"
#include "data/ClosedMonths.h"
#include "data/Database.h"
#include "data/DayPeriod.h"
#include "data/PreparedStatement.h"
#include "data/Transaction.h"
#include "data/WorkCalendarData.h"
#include "dates/DateFormat.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace zevra::app {

using data::Access;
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

// "11.01.2021: Відпустка 8 год (разом 16 год при нормі 8)", one line a day;
// with several employees each line names its employee.
QString clashLines(const QList<AbsenceClash> &clashes, bool several)
{
    QStringList lines;
    for (const AbsenceClash &clash : clashes) {
        QString line = QStringLiteral("%1: %2").arg(dates::shortDate(clash.date), clash.others.join(QStringLiteral(", ")));
        if (clash.beyondNorm())
            line += QStringLiteral(" (разом %1 год при нормі %2)")
                        .arg(clash.recordedHours + clash.enteredHours)
                        .arg(calendar::hoursText(clash.normMinutes));
        lines << (several ? QStringLiteral("%1 %2, %3").arg(clash.employee).arg(clash.name, line) : line);
    }
    return lines.join(u'\n');
}

// A range of weekends and holidays alone, working days asked: nothing to write, said so.
void refuseWithoutDays(const AbsenceRange &range, const QList<calendar::AbsenceDay> &days)
{
    if (days.isEmpty())
        throw ValidationError(QStringLiteral("У проміжку з %1 по %2 немає робочих днів, тож нічого не записано. "
                                             "Щоб записати кожен календарний день, зніміть позначку «лише робочі дні».")
                                  .arg(dates::shortDate(range.first), dates::shortDate(range.last)));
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
    // Said in this dialog's own words, naming the month it takes.
    if (!m_month.isValid())
        throw ValidationError(QStringLiteral("Робочий період не встановлено: вкажіть його командою «Параметри» головного вікна."));
    if (!date.isValid())
        throw ValidationError(QStringLiteral("Введіть першу й останню дати проміжку в межах робочого місяця (%1).")
                                  .arg(dates::periodText(m_month)));
    if (!dates::isInWorkingMonth(date, m_month))
        throw ValidationError(QStringLiteral("Дата %1 поза робочим місяцем: проміжок має лежати в межах місяця %2.")
                                  .arg(dates::shortDate(date), dates::periodText(m_month)));
    return date;
}

void AbsenceRangeEntry::check(const AbsenceRange &range) const
{
    if (range.employees.isEmpty())
        throw ValidationError(QStringLiteral("Не обрано жодного працівника."));
    if (range.reason <= 0)
        throw ValidationError(QStringLiteral("Оберіть причину невиходу."));
    // The first date is named first, should both be outside the month.
    const QDate first = checkedDate(range.first);
    if (first > checkedDate(range.last))
        throw ValidationError(QStringLiteral("Перша дата пізніша за останню."));
    // Hours out of range the table's own rule refuses, in the words Database::translate gives it.
}

QString AbsenceRangeEntry::employeeName(const QString &surname, const QString &name)
{
    return QStringLiteral("%1 %2").arg(surname, name).trimmed();
}

// What an entry reads, for the dialog's look ahead and again under the write's
// locks: the days by the calendar, each employee and the days already taken.
class AbsenceRangeEntry::Reading
{
public:
    Reading(Database &database, const AbsenceRange &range, bool locking)
        : m_range(range), m_calendar(loadWorkCalendar(database)),
          m_days(calendar::absenceDays(m_calendar, range.first, range.last, range.workingDaysOnly, range.hours)),
          m_period(DayPeriod{range.first, range.last}.values()),
          m_employee(database, QStringLiteral("SELECT f_rab, name_rab, %1, %2 FROM works WHERE tab_N = ?")
                                       .arg(database.dialect().selectColumn(QStringLiteral("data_begin"), FieldType::DateTime),
                                            database.dialect().selectColumn(QStringLiteral("data_end"), FieldType::DateTime))
                                   + (locking ? database.dialect().rowLock(Dialect::RowLock::Held) : QString())),
          m_taken(database, QStringLiteral("SELECT %1, tabel_id_nevih, name_nevih, tabel_hour FROM tabel "
                                           "LEFT JOIN reason ON id_nevih = tabel_id_nevih "
                                           "WHERE tabel_tab_N = ? AND %2 ORDER BY tabel_data, tabel_id_nevih")
                                .arg(database.dialect().selectColumn(QStringLiteral("tabel_data"), FieldType::DateTime), DayPeriod::condition()))
    {
    }

    const QList<calendar::AbsenceDay> &days() const { return m_days; }

    // Reads the employee and the days of the range already taken; false when the employee is gone.
    bool readEmployee(int tabN, AbsenceRangeResult &result)
    {
        QSqlQuery &found = m_employee.exec({tabN});
        if (!found.next())
            return false;
        result = {tabN, employeeName(found.value(0).toString(), found.value(1).toString())};
        m_employment = {storedDate(found.value(2)), storedDate(found.value(3))};
        m_sameReason.clear();
        m_otherReasons.clear();
        QSqlQuery &rows = m_taken.exec(QVariantList{tabN} + m_period);
        while (rows.next()) {
            const QDate date = storedDate(rows.value(0));
            if (rows.value(1).toInt() == m_range.reason)
                m_sameReason.insert(date);
            else
                m_otherReasons[date] << std::pair{rows.value(2).toString().trimmed(), rows.value(3).toInt()};
        }
        return true;
    }
    bool hasSameReason(const QDate &date) const { return m_sameReason.contains(date); }

    // The days of the range that hold another reason, for the employee read last.
    QList<AbsenceClash> clashes(const AbsenceRangeResult &employee) const
    {
        QList<AbsenceClash> found;
        for (const calendar::AbsenceDay &day : m_days) {
            const auto others = m_otherReasons.constFind(day.date);
            if (others == m_otherReasons.cend() || hasSameReason(day.date))
                continue;
            AbsenceClash clash{employee.employee, employee.name, day.date};
            for (const auto &[reason, hours] : *others) {
                clash.others << QStringLiteral("%1 %2 год").arg(reason).arg(hours);
                clash.recordedHours += hours;
            }
            clash.enteredHours = day.hours;
            clash.normMinutes = m_calendar.plannedMinutes(day.date, m_employment);
            found << clash;
        }
        return found;
    }

private:
    const AbsenceRange &m_range;
    calendar::WorkCalendar m_calendar;
    QList<calendar::AbsenceDay> m_days;
    QVariantList m_period;
    PreparedStatement m_employee;
    PreparedStatement m_taken;
    calendar::DateRange m_employment;
    QSet<QDate> m_sameReason;
    QHash<QDate, QList<std::pair<QString, int>>> m_otherReasons;
};

QList<AbsenceClash> AbsenceRangeEntry::clashes(const AbsenceRange &range) const
{
    check(range);
    Reading reading(m_database, range, false);
    refuseWithoutDays(range, reading.days());
    QList<AbsenceClash> found;
    for (const int tabN : distinct(range.employees))
        if (AbsenceRangeResult employee; reading.readEmployee(tabN, employee))
            found << reading.clashes(employee);
    return found;
}

QList<AbsenceRangeResult> AbsenceRangeEntry::write(const AbsenceRange &range)
{
    check(range);
    const Dialect &dialect = m_database.dialect();
    // Declared before the transaction: freeing a statement is a statement of its own on PostgreSQL.
    Reading reading(m_database, range, true);
    refuseWithoutDays(range, reading.days());
    PreparedStatement insert(m_database,
                             QStringLiteral("INSERT INTO tabel (tabel_tab_N, tabel_data, tabel_id_nevih, tabel_hour) VALUES (?, ?, ?, ?)"),
                             QStringLiteral("tabel"));
    Transaction transaction(m_database, Database::Lock::Write);
    // The range lies in the working month; whether payroll closed it is read
    // under the lock too, since the dialog may have been open while it did.
    ClosedMonths::refuseChangeIn(m_database, range.first);
    const Access::AbsenceRights rights(m_database);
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
    QList<AbsenceClash> unconfirmed;
    for (const int tabN : std::as_const(lockOrder)) {
        AbsenceRangeResult result;
        if (!reading.readEmployee(tabN, result))
            throw ValidationError(QStringLiteral("Працівника з табельним номером %1 уже немає: його вилучив інший користувач. Нічого не записано.")
                                      .arg(tabN));
        if (const auto read = range.namesAsRead.constFind(tabN); read != range.namesAsRead.constEnd() && *read != result.name)
            throw DatabaseError(QStringLiteral("Працівника «%1 %2» тим часом змінив або вилучив інший користувач (тепер під номером %1 — %3). "
                                               "Нічого не записано. Закрийте вікно й відкрийте його знову, щоб побачити поточні дані.")
                                    .arg(tabN)
                                    .arg(*read, result.name),
                                {}, DatabaseError::Kind::Conflict);
        for (const AbsenceClash &clash : reading.clashes(result))
            if (clash.beyondNorm())
                (range.beyondNormConfirmed ? result.beyondNorm : unconfirmed) << clash;
        for (const calendar::AbsenceDay &day : reading.days()) {
            if (reading.hasSameReason(day.date)) {
                result.skipped << day.date;
                continue;
            }
            rights.require(tabN, day.date);
            insert.exec({tabN, dialect.dateTimeToDb(QDateTime(day.date, QTime(0, 0))), range.reason, day.hours});
            ++result.written;
        }
        done.insert(tabN, result);
    }
    if (!unconfirmed.isEmpty())
        throw ValidationError(QStringLiteral("На ці дні вже записано інші невиходи, і години дня перевищили б норму:\n%1\nНічого не записано.")
                                  .arg(clashLines(unconfirmed, employees.size() > 1)));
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
    QStringList lines{QStringLiteral("Записано днів невиходу: %1.").arg(written)};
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
    QList<AbsenceClash> beyondNorm;
    for (const AbsenceRangeResult &result : results)
        beyondNorm << result.beyondNorm;
    if (!beyondNorm.isEmpty())
        lines << QString() << QStringLiteral("Увага: ці дні записано понад норму робочого часу дня:")
              << clashLines(beyondNorm, results.size() > 1);
    return lines.join(u'\n');
}

QString AbsenceRangeEntry::clashQuestion(const AbsenceRange &range, const QList<AbsenceClash> &clashes, const QString &reasonName)
{
    const bool beyondNorm = std::any_of(clashes.cbegin(), clashes.cend(), [](const AbsenceClash &c) { return c.beyondNorm(); });
    return QStringLiteral("На ці дні вже записано інші невиходи:\n%1\n\n%2")
        .arg(clashLines(clashes, distinct(range.employees).size() > 1),
             beyondNorm ? QStringLiteral("Години днів, позначених «разом», перевищать норму робочого часу дня. "
                                         "Записати «%1» і на них? Підсумок назве ці дні.")
                              .arg(reasonName)
                        : QStringLiteral("Записати «%1» і на ці дні?").arg(reasonName));
}

} // namespace zevra::app
