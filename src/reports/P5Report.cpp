#include "reports/P5Report.h"

#include "reports/P5Layout.h"
#include "reports/P5Texts.h"

namespace zevra::reports {

P5Report::P5Report(data::Database &database, int year, int month, std::optional<qint64> employee)
    : m_database(database), m_year(year), m_month(month), m_employee(employee)
{
}

QString P5Report::reportTitle() const { return p5::reportTitle; }

const P5Timesheet &P5Report::timesheet()
{
    if (!m_form)
        m_form = P5Timesheet::read(m_database, m_year, m_month, m_employee);
    return *m_form;
}

ReportLayout P5Report::layout()
{
    if (m_formUsed || !m_form)
        m_form = P5Timesheet::read(m_database, m_year, m_month, m_employee);
    m_formUsed = true;
    return P5Layout::of(*m_form);
}

} // namespace zevra::reports
