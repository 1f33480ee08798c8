#pragma once

#include "reports/EmployeeScope.h"

#include "reports/P5Timesheet.h"
#include "reportengine/PrintableReport.h"

#include <functional>
#include <optional>

namespace zevra::data { class Database; }

namespace zevra::reports {

class P5Reader;

// Timesheet form П-5 of one month as the preview, the printer and a PDF take
// it: all the employees employed in the month, or the one given. Its pages
// are laid out as the month is read, a block of employees at a time. Made
// of several forms (one per unit, as the application names them), each
// begins on a page of its own; one snapshot of the data covers them all.
class P5Report : public PrintableReport
{
public:
    P5Report(data::Database &database, int year, int month, std::optional<qint64> employee = std::nullopt, EmployeeScope scope = {});
    P5Report(data::Database &database, int year, int month, std::optional<qint64> employee, QList<EmployeeScope> forms);

    QString reportTitle() const override;
    // Each reads the month again.
    ReportLayout layout() override;
    std::unique_ptr<LayoutRun> startLayout() override;
    // The whole forms, for the workbook, and the first of them.
    const QList<P5Timesheet> &timesheets();
    const P5Timesheet &timesheet();
    // Each form read a block of employees at a time, as a workbook writes
    // them, all from one snapshot of the data.
    void readForms(const std::function<void(P5Reader &)> &eachForm) const;
    qsizetype formCount() const { return m_forms.size(); }
    // What the form's last page will list as reasons without a code, known
    // before its layout begins.
    QStringList unmappedReasons() const;

private:
    data::Database &m_database;
    int m_year;
    int m_month;
    std::optional<qint64> m_employee;
    QList<EmployeeScope> m_forms;
    QList<P5Timesheet> m_read;
};

} // namespace zevra::reports
