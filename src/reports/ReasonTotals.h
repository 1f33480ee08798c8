#pragma once

#include "reports/EmployeeScope.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::reports {

// The totals of absence hours by reason over the report period: a row per
// employee (all of them, or the one chosen, as the timesheet report takes
// them) with the hours of each reason, the employee's total and the number
// of days with an absence, and the same sums over all those rows. The
// columns are the reasons of the period's absences, in the order of their
// numbers.
struct ReasonTotals
{
    struct Reason
    {
        qint64 id = 0;
        QString name;
    };
    struct Employee
    {
        qint64 tabN = 0;
        QString surname;
        QString name;
        QString patronymic;
        QList<double> hours; // per reason, in the order of `reasons`
        double total = 0;
        int days = 0;
    };

    QList<Reason> reasons;
    QList<Employee> employees;
    QList<double> reasonTotals;
    double total = 0;
    int days = 0;

    // Reads inside one read transaction; the period includes both days.
    static ReasonTotals read(data::Database &database, const QDateTime &begin, const QDateTime &end,
                             std::optional<qint64> employee = std::nullopt, const EmployeeScope &scope = {});
};

} // namespace zevra::reports
