#pragma once

#include "reports/EmployeeScope.h"

#include "reports/P5Timesheet.h"
#include "reportengine/PrintableReport.h"

#include <optional>

namespace zevra::data { class Database; }

namespace zevra::reports {

class P5Reader;

// Timesheet form П-5 of one month as the preview, the printer and a PDF take
// it: all the employees employed in the month, or the one given. Its pages
// are laid out as the month is read, a block of employees at a time.
class P5Report : public PrintableReport
{
public:
    P5Report(data::Database &database, int year, int month, std::optional<qint64> employee = std::nullopt, EmployeeScope scope = {});

    QString reportTitle() const override;
    // Each reads the month again.
    ReportLayout layout() override;
    std::unique_ptr<LayoutRun> startLayout() override;
    // The whole form at once.
    const P5Timesheet &timesheet();
    // The form read a block of employees at a time, as a workbook writes it.
    std::unique_ptr<P5Reader> reader() const;
    // What the form's last page will list as reasons without a code, known
    // before its layout begins.
    QStringList unmappedReasons() const;

private:
    data::Database &m_database;
    int m_year;
    int m_month;
    std::optional<qint64> m_employee;
    EmployeeScope m_scope;
    std::optional<P5Timesheet> m_form;
};

} // namespace zevra::reports
