#include "reports/ReasonTotals.h"

#include "data/Database.h"
#include "data/DayPeriod.h"
#include "data/Dialect.h"
#include "data/ReportReading.h"

#include <QHash>
#include <QSqlQuery>

namespace zevra::reports {

ReasonTotals ReasonTotals::read(data::Database &database, const QDateTime &begin, const QDateTime &end,
                                std::optional<qint64> employee, const EmployeeScope &scope)
{
    // Each sum is one statement; in the rollback journal the lock is let go between them.
    data::ReportReading reading(database);
    // The period as the timesheet report reads it, so that both sum the same rows.
    const QString inPeriod = data::DayPeriod::condition();
    QVariantList period = data::DayPeriod{begin.date(), end.date()}.values();
    const QString oneEmployee = (employee ? QStringLiteral(" AND tabel_tab_N = ?") : QString()) + scope.andOn(QStringLiteral("tabel_tab_N"));
    if (employee)
        period << *employee;
    period << scope.values;

    ReasonTotals totals;
    QHash<qint64, int> reasonColumn;
    QSqlQuery reasons = database.exec(
        QStringLiteral("SELECT id_nevih, name_nevih FROM reason WHERE id_nevih IN (SELECT tabel_id_nevih FROM tabel WHERE ")
            + inPeriod + oneEmployee + QStringLiteral(") ORDER BY id_nevih"),
        period);
    while (reasons.next()) {
        reasonColumn.insert(reasons.value(0).toLongLong(), int(totals.reasons.size()));
        totals.reasons.push_back({reasons.value(0).toLongLong(), reasons.value(1).toString()});
    }
    totals.reasonTotals.fill(0, totals.reasons.size());

    QHash<qint64, int> employeeRow;
    QSqlQuery works = employee ? database.exec(QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab FROM works WHERE tab_N = ?")
                                                   + scope.andOn(QStringLiteral("tab_N")),
                                               QVariantList{*employee} + scope.values)
                               : database.exec(QStringLiteral("SELECT tab_N, f_rab, name_rab, o_rab FROM works WHERE 1 = 1")
                                                   + scope.andOn(QStringLiteral("tab_N")) + QStringLiteral(" ORDER BY tab_N"),
                                               scope.values);
    while (works.next()) {
        Employee row{works.value(0).toLongLong(), works.value(1).toString(), works.value(2).toString(), works.value(3).toString(), {}, 0, 0};
        row.hours.fill(0, totals.reasons.size());
        employeeRow.insert(row.tabN, int(totals.employees.size()));
        totals.employees.push_back(std::move(row));
    }

    reading.endPiece();
    reading.beginPiece();
    QSqlQuery sums = database.exec(QStringLiteral("SELECT tabel_tab_N, tabel_id_nevih, sum(tabel_hour) FROM tabel WHERE ") + inPeriod
                                       + oneEmployee + QStringLiteral(" GROUP BY tabel_tab_N, tabel_id_nevih"),
                                   period);
    while (sums.next()) {
        const auto row = employeeRow.constFind(sums.value(0).toLongLong());
        const auto column = reasonColumn.constFind(sums.value(1).toLongLong());
        if (row == employeeRow.cend() || column == reasonColumn.cend())
            continue;
        const double hours = sums.value(2).toDouble();
        totals.employees[*row].hours[*column] += hours;
        totals.employees[*row].total += hours;
        totals.reasonTotals[*column] += hours;
        totals.total += hours;
    }

    // Two absences on one day at different times of it are one day.
    const QString day = database.dialect().dayOf(QStringLiteral("tabel_data"));
    reading.endPiece();
    reading.beginPiece();
    QSqlQuery days = database.exec(QStringLiteral("SELECT tabel_tab_N, count(DISTINCT %1) FROM tabel WHERE ").arg(day) + inPeriod
                                       + oneEmployee + QStringLiteral(" GROUP BY tabel_tab_N"),
                                   period);
    while (days.next()) {
        const auto row = employeeRow.constFind(days.value(0).toLongLong());
        if (row == employeeRow.cend())
            continue;
        totals.employees[*row].days = days.value(1).toInt();
        totals.days += totals.employees[*row].days;
    }
    reading.finish();
    return totals;
}

} // namespace zevra::reports
