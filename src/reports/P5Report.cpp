#include "reports/P5Report.h"

#include "reports/P5LayoutRun.h"
#include "reports/P5Reader.h"
#include "reports/P5Texts.h"

#include "data/Transaction.h"

namespace zevra::reports {

P5Report::P5Report(data::Database &database, int year, int month, std::optional<qint64> employee, EmployeeScope scope)
    : P5Report(database, year, month, employee, QList<EmployeeScope>{std::move(scope)})
{
}

P5Report::P5Report(data::Database &database, int year, int month, std::optional<qint64> employee, QList<EmployeeScope> forms)
    : m_database(database), m_year(year), m_month(month), m_employee(employee), m_forms(std::move(forms))
{
    if (m_forms.isEmpty())
        m_forms << EmployeeScope{};
}

QString P5Report::reportTitle() const { return p5::reportTitle; }

const QList<P5Timesheet> &P5Report::timesheets()
{
    m_read.clear();
    const std::unique_ptr<data::Transaction> reading = P5LayoutRun::oneSnapshot(m_database);
    for (const EmployeeScope &scope : std::as_const(m_forms))
        m_read << P5Timesheet::read(m_database, m_year, m_month, m_employee, scope);
    if (reading)
        reading->commit();
    return m_read;
}

const P5Timesheet &P5Report::timesheet() { return timesheets().front(); }

void P5Report::readForms(const std::function<void(P5Reader &)> &eachForm) const
{
    const std::unique_ptr<data::Transaction> reading = P5LayoutRun::oneSnapshot(m_database);
    for (const EmployeeScope &scope : m_forms) {
        P5Reader reader(m_database, m_year, m_month, m_employee, scope);
        eachForm(reader);
    }
    if (reading)
        reading->commit();
}

QStringList P5Report::unmappedReasons() const
{
    QStringList reasons;
    for (const EmployeeScope &scope : m_forms)
        for (const QString &reason : P5Reader::unmappedReasons(m_database, m_year, m_month, m_employee, scope))
            if (!reasons.contains(reason))
                reasons << reason;
    return reasons;
}

ReportLayout P5Report::layout() { return startLayout()->takeAll(); }

std::unique_ptr<LayoutRun> P5Report::startLayout() { return std::make_unique<P5LayoutRun>(m_database, m_year, m_month, m_employee, m_forms); }

} // namespace zevra::reports
