#pragma once

#include "reports/ReadRowsReport.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace zevra::reports {

// One employee's line of «Графік відпусток»: the days of leave planned in
// each month of the year, and beside them the days planned and taken in all.
struct SchedulePlanRow
{
    int tabN = 0;
    QString surname;
    QString name;
    QString unit;
    std::array<int, 12> monthDays{};
    QString periods; // "01.03–14.03, 01.09–10.09"
    int planned = 0;
    int taken = 0;
};

struct SchedulePlan
{
    int year = 0;
    QString unitName; // empty: every unit
    QList<SchedulePlanRow> rows;
};

// The year's leave schedule (КЗпП art. 79), printed A4 landscape by unit and
// month, with the days taken beside the days planned.
class LeaveScheduleReport : public ReadRowsReport<SchedulePlan>
{
public:
    using ReadRowsReport::ReadRowsReport;

    static const QString title;
    static const QString unitHeading;
    static const QString periodsHeading;
    static const QString plannedHeading;
    static const QString takenHeading;
    // "Січ", "Лют", …: the month columns' headings.
    static QString monthHeading(int month);

    QString reportTitle() const override { return title; }
    QString periodText();
    std::unique_ptr<LayoutRun> startLayout() override;
};

} // namespace zevra::reports
