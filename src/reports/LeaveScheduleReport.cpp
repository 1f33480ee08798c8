#include "reports/LeaveScheduleReport.h"

#include "data/Schema.h"
#include "reports/TableLayoutRun.h"

namespace zevra::reports {

const QString LeaveScheduleReport::title = QStringLiteral("Графік відпусток");
const QString LeaveScheduleReport::unitHeading = QStringLiteral("Підрозділ");
const QString LeaveScheduleReport::periodsHeading = QStringLiteral("Періоди");
const QString LeaveScheduleReport::plannedHeading = QStringLiteral("Заплановано");
const QString LeaveScheduleReport::takenHeading = QStringLiteral("Використано");

QString LeaveScheduleReport::monthHeading(int month)
{
    static const QStringList names{QStringLiteral("Січ"), QStringLiteral("Лют"), QStringLiteral("Бер"), QStringLiteral("Кві"),
                                   QStringLiteral("Тра"), QStringLiteral("Чер"), QStringLiteral("Лип"), QStringLiteral("Сер"),
                                   QStringLiteral("Вер"), QStringLiteral("Жов"), QStringLiteral("Лис"), QStringLiteral("Гру")};
    return names.value(month - 1);
}

namespace {

QList<TableColumn> columns()
{
    const data::SchemaTable &works = data::Schema::table(u"works");
    QList<TableColumn> list{{QStringLiteral("tabN"), works.column(u"tab_N").titleText(), 14, true},
                            {QStringLiteral("surname"), works.column(u"f_rab").titleText(), 28, false},
                            {QStringLiteral("name"), works.column(u"name_rab").titleText(), 20, false},
                            {QStringLiteral("unit"), LeaveScheduleReport::unitHeading, 20, false}};
    for (int month = 1; month <= 12; ++month)
        list.push_back({QStringLiteral("m%1").arg(month), LeaveScheduleReport::monthHeading(month), 9, true});
    list << TableColumn{QStringLiteral("periods"), LeaveScheduleReport::periodsHeading, 38, false}
         << TableColumn{QStringLiteral("planned"), LeaveScheduleReport::plannedHeading, 24, true}
         << TableColumn{QStringLiteral("taken"), LeaveScheduleReport::takenHeading, 24, true};
    return list;
}

RowTexts rowTexts(const SchedulePlanRow &row)
{
    RowTexts texts{{QStringLiteral("tabN"), QString::number(row.tabN)},
                   {QStringLiteral("surname"), row.surname},
                   {QStringLiteral("name"), row.name},
                   {QStringLiteral("unit"), row.unit},
                   {QStringLiteral("periods"), row.periods},
                   {QStringLiteral("planned"), QString::number(row.planned)},
                   {QStringLiteral("taken"), QString::number(row.taken)}};
    for (int month = 1; month <= 12; ++month)
        if (row.monthDays[size_t(month - 1)])
            texts.insert(QStringLiteral("m%1").arg(month), QString::number(row.monthDays[size_t(month - 1)]));
    return texts;
}

QString periodOf(const SchedulePlan &plan)
{
    QString text = QStringLiteral("на %1 рік").arg(plan.year);
    if (!plan.unitName.isEmpty())
        text += QStringLiteral(", ") + plan.unitName;
    return text;
}

} // namespace

QString LeaveScheduleReport::periodText() { return periodOf(rows()); }

std::unique_ptr<LayoutRun> LeaveScheduleReport::startLayout()
{
    std::shared_ptr<const SchedulePlan> plan = rowsForLayout();
    TableContent content;
    content.caption = title;
    content.periodLine = periodOf(*plan);
    content.groups = {columns()};
    content.rowCount = plan->rows.size();
    content.rowTexts = [plan](qsizetype index) { return rowTexts(plan->rows[index]); };
    return std::make_unique<TableLayoutRun>(std::move(content));
}

} // namespace zevra::reports
