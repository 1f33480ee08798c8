#include "reports/P5Report.h"

#include "reports/P5LayoutRun.h"
#include "reports/P5Reader.h"
#include "reports/P5Texts.h"

namespace zevra::reports {

P5Report::P5Report(data::Database &database, int year, int month, std::optional<qint64> employee, EmployeeScope scope)
    : m_database(database), m_year(year), m_month(month), m_employee(employee), m_scope(std::move(scope))
{
}

QString P5Report::reportTitle() const { return p5::reportTitle; }

const P5Timesheet &P5Report::timesheet()
{
    m_form = P5Timesheet::read(m_database, m_year, m_month, m_employee, m_scope);
    return *m_form;
}

std::unique_ptr<P5Reader> P5Report::reader() const
{
    return std::make_unique<P5Reader>(m_database, m_year, m_month, m_employee, m_scope);
}

QStringList P5Report::unmappedReasons() const { return P5Reader::unmappedReasons(m_database, m_year, m_month, m_employee, m_scope); }

ReportLayout P5Report::layout() { return startLayout()->takeAll(); }

std::unique_ptr<LayoutRun> P5Report::startLayout() { return std::make_unique<P5LayoutRun>(m_database, m_year, m_month, m_employee, m_scope); }

} // namespace zevra::reports
