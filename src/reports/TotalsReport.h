#pragma once

#include "reports/EmployeeScope.h"

#include "reportengine/PrintableReport.h"
#include "reports/ReasonTotals.h"

#include <QDateTime>
#include <memory>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::reports {

// The totals of absence hours by reason, printed A4 landscape: a row per
// employee with a column per reason, the employee's total and days, and a
// total row. Reason columns that do not fit one page continue on the next,
// the employee columns repeated there; rows that do not fit continue below.
class TotalsReport : public PrintableReport
{
public:
    TotalsReport(data::Database &database, const QDateTime &begin, const QDateTime &end,
                 std::optional<qint64> employee = std::nullopt, EmployeeScope scope = {});

    static const QString title;
    // The headings of the columns after the reasons, and the caption of the total row.
    static const QString totalHeading;
    static const QString daysHeading;
    static const QString totalRowCaption;

    QString reportTitle() const override { return title; }
    // "з 01.12.2026 по 31.12.2026", as the title prints it.
    QString periodText() const;
    // Read the totals again after the first call; the rows are laid out a page
    // down at a time, each printed once per group of reason columns.
    ReportLayout layout() override;
    std::unique_ptr<LayoutRun> startLayout() override;
    // The totals the last layout showed; read on the first call if none has been made.
    const ReasonTotals &totals();
    // The pages of those totals, a page at a time, without reading them again.
    std::unique_ptr<LayoutRun> layoutOfTotals();

    // The layout of given totals, apart from the database.
    static ReportLayout layoutOf(const ReasonTotals &totals, const QString &periodLine);

private:
    data::Database &m_database;
    QDateTime m_begin;
    QDateTime m_end;
    std::optional<qint64> m_employee;
    EmployeeScope m_scope;
    std::shared_ptr<const ReasonTotals> m_totals;
    bool m_dataUsed = false;
};

} // namespace zevra::reports
