#include "app/LeaveReportRows.h"

#include "app/EmployeeRecord.h"
#include "app/LeaveBalance.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Transaction.h"

#include <deque>

namespace zevra::app {

namespace {

struct Reading
{
    Reading(data::Database &database, const QDate &on, const QString &condition, const QVariantList &values, bool everyone)
        : transaction(database), rules(rulesInSnapshot(database, transaction)), histories(database, rules, condition, values), on(on),
          everyone(everyone)
    {
    }

    // A server's reading sees one snapshot from its first statement to its last.
    static LeaveRules rulesInSnapshot(data::Database &database, const data::Transaction &transaction)
    {
        transaction.keepOneSnapshot();
        return LeaveRules::read(database);
    }

    std::optional<reports::LeaveRow> next()
    {
        const QDate yearBegin(on.year(), 1, 1);
        while (pending.empty()) {
            if (done)
                return std::nullopt;
            const std::optional<LeaveHistory> history = histories.next();
            if (!history) {
                done = true;
                transaction.commit();
                return std::nullopt;
            }
            const bool employed = history->hired.isValid() && history->hired <= on;
            const bool gone = history->dismissed.isValid() && history->dismissed < yearBegin;
            if (!employed || (gone && everyone))
                continue;
            for (const KindBalance &kind : leaveBalance(rules, *history, on).kinds) {
                const LeaveYear current = kind.years.isEmpty() ? LeaveYear{} : kind.years.back();
                pending.push_back({history->tabN, history->surname, history->name, history->patronymic, kind.name, current.first,
                                   current.last, kind.owed, kind.taken, kind.left, kind.compensation});
            }
        }
        reports::LeaveRow row = std::move(pending.front());
        pending.pop_front();
        return row;
    }

    data::Transaction transaction;
    LeaveRules rules;
    LeaveHistories histories;
    QDate on;
    bool everyone;
    std::deque<reports::LeaveRow> pending;
    bool done = false;
};

} // namespace

reports::LeaveRowSource leaveReportRows(data::Database &database, const QDate &on, std::optional<qint64> employee, const QString &unit)
{
    QString condition;
    QVariantList values;
    if (employee) {
        condition = QStringLiteral("%1 = ?");
        values << *employee;
    } else if (!unit.isEmpty()) {
        const SqlCondition covered = coveredCondition(QStringLiteral("%1"), unit, on, on);
        condition = covered.sql;
        values = covered.values;
    }
    auto reading = std::make_shared<Reading>(database, on, condition, values, !employee);
    return [reading] { return reading->next(); };
}

} // namespace zevra::app
