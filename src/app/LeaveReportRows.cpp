#include "app/LeaveReportRows.h"

#include "app/EmployeeRecord.h"
#include "app/LeaveBalance.h"
#include "app/Units.h"
#include "data/Database.h"
#include "data/Transaction.h"

namespace zevra::app {

reports::LeaveRows leaveReportRows(data::Database &database, const QDate &on, std::optional<qint64> employee, const QString &unit)
{
    reports::LeaveRows rows;
    rows.on = on;
    data::Transaction reading(database);
    const LeaveRules rules = LeaveRules::read(database);
    QString condition;
    QVariantList values;
    if (employee) {
        condition = QStringLiteral("%1 = ?");
        values << *employee;
    } else if (!unit.isEmpty()) {
        const SqlCondition covered = coveredCondition(QStringLiteral("%1"), unit, on, on);
        condition = covered.sql;
        values = covered.values;
        rows.unitName = unitDetails(database, unit).name;
    }
    const QDate yearBegin(on.year(), 1, 1);
    LeaveHistories histories(database, rules, condition, values);
    while (const std::optional<LeaveHistory> history = histories.next()) {
        const bool employed = history->hired.isValid() && history->hired <= on;
        const bool gone = history->dismissed.isValid() && history->dismissed < yearBegin;
        if (!employed || (gone && !employee))
            continue;
        const LeaveBalance balance = leaveBalance(rules, *history, on);
        for (const KindBalance &kind : balance.kinds) {
            const LeaveYear current = kind.years.isEmpty() ? LeaveYear{} : kind.years.back();
            rows.rows.push_back({history->tabN, history->surname, history->name, history->patronymic, kind.name, current.first, current.last,
                                 kind.owed, kind.taken, kind.left, kind.compensation});
        }
    }
    reading.commit();
    return rows;
}

} // namespace zevra::app
