#include "app/LeaveScheduleRows.h"

#include "app/EmployeeRecord.h"
#include "app/LeaveBalance.h"
#include "app/Units.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Transaction.h"

#include <QSqlQuery>
#include <algorithm>

namespace zevra::app {

namespace {

QDate storedDate(const QVariant &value)
{
    return value.isNull() ? QDate() : QDate::fromString(value.toString().left(10), Qt::ISODate);
}

QString dayMonth(const QDate &date) { return date.toString(QStringLiteral("dd.MM")); }

bool isHoliday(const calendar::WorkCalendar &calendar, const QDate &date)
{
    const calendar::SpecialDay *day = calendar.effectiveSpecialDay(date);
    return day && day->kind == calendar::DayKind::Holiday;
}

struct PlannedPeriod
{
    int kind = 0;
    QDate from;
    QDate to;
};

} // namespace

reports::SchedulePlan leaveScheduleRows(data::Database &database, int year, const QString &unit)
{
    reports::SchedulePlan plan;
    plan.year = year;
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    data::Transaction reading(database);
    const LeaveRules rules = LeaveRules::read(database);
    const data::Dialect &dialect = database.dialect();
    QString inYear = QStringLiteral("%1 IN (SELECT lp_tab_N FROM leave_plan WHERE lp_from <= ? AND lp_to >= ?)");
    QVariantList values{last.toString(Qt::ISODate), first.toString(Qt::ISODate)};
    if (!unit.isEmpty()) {
        const SqlCondition covered = coveredCondition(QStringLiteral("%1"), unit, first, last);
        inYear += QStringLiteral(" AND ") + covered.sql;
        values += covered.values;
        plan.unitName = unitDetails(database, unit).name;
    }
    QHash<int, QList<PlannedPeriod>> periods;
    QSqlQuery planned = database.exec(QStringLiteral("SELECT lp_tab_N, lp_kind, %1, %2 FROM leave_plan WHERE %3 ORDER BY lp_tab_N, lp_from")
                                          .arg(dialect.selectColumn(QStringLiteral("lp_from"), data::FieldType::DateTime),
                                               dialect.selectColumn(QStringLiteral("lp_to"), data::FieldType::DateTime), inYear.arg(QStringLiteral("lp_tab_N"))),
                                      values);
    while (planned.next()) {
        const PlannedPeriod period{planned.value(1).toInt(), storedDate(planned.value(2)), storedDate(planned.value(3))};
        if (period.from <= last && period.to >= first)
            periods[planned.value(0).toInt()] << period;
    }
    LeaveHistories histories(database, rules, inYear, values);
    while (const std::optional<LeaveHistory> history = histories.next()) {
        const QList<PlannedPeriod> mine = periods.value(history->tabN);
        if (mine.isEmpty())
            continue;
        reports::SchedulePlanRow row{history->tabN, history->surname, history->name};
        for (const Placement &placement : history->placements)
            if (placement.from <= std::max(first, mine.first().from))
                row.unit = placement.unit;
        QStringList texts;
        QStringList codes;
        for (const PlannedPeriod &period : mine) {
            texts << dayMonth(period.from) + u'–' + dayMonth(period.to);
            if (const LeaveKind *kind = rules.kind(period.kind))
                codes << kind->codes;
            for (QDate day = std::max(first, period.from); day <= std::min(last, period.to); day = day.addDays(1))
                if (!isHoliday(rules.calendar, day)) {
                    ++row.monthDays[size_t(day.month() - 1)];
                    ++row.planned;
                }
        }
        row.periods = texts.join(QStringLiteral(", "));
        QList<QDate> taken;
        for (const auto &[date, code] : history->days)
            if (date >= first && date <= last && codes.contains(code))
                taken << date;
        row.taken = leaveDayCount(rules.calendar, taken);
        plan.rows << row;
    }
    reading.commit();
    std::stable_sort(plan.rows.begin(), plan.rows.end(), [](const auto &a, const auto &b) { return a.unit < b.unit; });
    return plan;
}

} // namespace zevra::app
