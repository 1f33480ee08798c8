#pragma once

#include "reportengine/PrintableReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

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

// A reading of the rows from their start: the next row, none once all are read.
using LeaveRowSource = std::function<std::optional<LeaveRow>()>;

// The leave balances on a date, printed A4 landscape: a row per employee and
// kind with the days owed, taken, left and, for a dismissed employee, to be
// compensated. The rows come from the application's reckoning, read afresh
// for each layout as its pages are laid out, so that memory holds a page of
// them however many employees there are.
class LeaveReport : public PrintableReport
{
public:
    LeaveReport(const QDate &on, const QString &unitName, std::function<LeaveRowSource()> open);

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
    QString periodText() const;
    ReportLayout layout() override;
    std::unique_ptr<LayoutRun> startLayout() override;
    // Every row, read once: the report as a table.
    const LeaveRows &rows();
    // The rows read afresh, one at a time: a table written as it is read.
    LeaveRowSource openRows() const { return m_open(); }

private:
    QDate m_on;
    QString m_unitName;
    std::function<LeaveRowSource()> m_open;
    std::optional<LeaveRows> m_rows;
};

} // namespace zevra::reports
