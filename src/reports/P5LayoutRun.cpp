#include "reports/P5LayoutRun.h"

#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Transaction.h"

namespace zevra::reports {

P5LayoutRun::P5LayoutRun(data::Database &database, int year, int month, std::optional<qint64> employee, QList<EmployeeScope> forms)
    : m_database(database), m_year(year), m_month(month), m_employee(employee), m_forms(std::move(forms))
{
    paper = P5Layout::paper();
    margins = P5Layout::margins();
    if (m_forms.isEmpty())
        m_forms << EmployeeScope{};
    m_reading = oneSnapshot(database);
    startForm();
}

P5LayoutRun::~P5LayoutRun()
{
    m_layout.reset(); // it reads the reader's form
    m_reader.reset();
}

std::unique_ptr<data::Transaction> P5LayoutRun::oneSnapshot(data::Database &database)
{
    if (!database.inTransaction() && database.readersHoldOffWriters())
        return nullptr;
    auto reading = std::make_unique<data::Transaction>(database);
    reading->keepOneSnapshot();
    return reading;
}

void P5LayoutRun::startForm()
{
    m_layout.reset();
    m_reader = std::make_unique<P5Reader>(m_database, m_year, m_month, m_employee, m_forms[m_form]);
    m_layout = std::make_unique<P5Layout>(m_reader->form());
}

std::optional<LayoutPage> P5LayoutRun::nextPage()
{
    for (;;) {
        if (std::optional<LayoutPage> page = m_layout->takeFinishedPage())
            return page;
        if (m_reader->atEnd()) {
            if (m_form + 1 >= m_forms.size()) {
                if (m_reading) {
                    m_reading->commit();
                    m_reading.reset();
                }
                return std::nullopt;
            }
            ++m_form;
            startForm(); // the next unit's form, from a page of its own
            continue;
        }
        for (const P5Timesheet::Employee &employee : m_reader->nextBlock())
            m_layout->add(employee);
        // The footers need what the whole month gathered: the legend, the unmapped reasons.
        if (m_reader->atEnd())
            m_layout->end();
    }
}

void P5LayoutRun::finishPage(LayoutPage &page, int index, int count) const { P5Layout::finishPage(page, index, count); }

} // namespace zevra::reports
