#pragma once

#include "reports/P5Timesheet.h"
#include "reports/PrintableReport.h"

#include <optional>

namespace zevra::data { class Database; }

namespace zevra::reports {

// Timesheet form П-5 of one month as the preview, the printer and a PDF take
// it: all the employees employed in the month, or the one given.
class P5Report : public PrintableReport
{
public:
    P5Report(data::Database &database, int year, int month, std::optional<qint64> employee = std::nullopt);

    QString reportTitle() const override;
    // Reads the month again after the first call.
    ReportLayout layout() override;
    // The form the last layout showed; read on the first call if none has been made.
    const P5Timesheet &timesheet();

private:
    data::Database &m_database;
    int m_year;
    int m_month;
    std::optional<qint64> m_employee;
    std::optional<P5Timesheet> m_form;
    bool m_formUsed = false;
};

} // namespace zevra::reports
