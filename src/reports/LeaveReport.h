#pragma once

#include "reports/ReadRowsReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace zevra::reports {

// One line of «Залишки відпусток»: an employee's kind of leave on the date.
struct LeaveRow
{
    int tabN = 0;
    QString surname;
    QString name;
    QString patronymic;
    QString kind;
    QDate yearFirst; // the working (or calendar) year the date falls in
    QDate yearLast;
    int owed = 0;
    int taken = 0;
    int left = 0;
    int compensation = 0; // the unused days paid out to a dismissed employee
};

struct LeaveRows
{
    QDate on;
    QString unitName; // empty: every unit
    QList<LeaveRow> rows;
};

// The leave balances on a date, printed A4 landscape: a row per employee and
// kind with the days owed, taken, left and, for a dismissed employee, to be
// compensated. The rows come from the application's reckoning, read again
// each time the report is laid out.
class LeaveReport : public ReadRowsReport<LeaveRows>
{
public:
    using ReadRowsReport::ReadRowsReport;

    static const QString title;
    struct Headings
    {
        static const QString kind;
        static const QString year;
        static const QString owed;
        static const QString taken;
        static const QString left;
        static const QString compensation;
    };

    QString reportTitle() const override { return title; }
    // "на 31.12.2026", with the unit where the report is of one.
    QString periodText();
    std::unique_ptr<LayoutRun> startLayout() override;
};

} // namespace zevra::reports
