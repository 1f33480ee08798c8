#include "reports/P5LayoutRun.h"

namespace zevra::reports {

P5LayoutRun::P5LayoutRun(data::Database &database, int year, int month, std::optional<qint64> employee, EmployeeScope scope)
    : m_reader(database, year, month, employee, std::move(scope)), m_layout(m_reader.form())
{
    paper = P5Layout::paper();
    margins = P5Layout::margins();
}

std::optional<LayoutPage> P5LayoutRun::nextPage()
{
    for (;;) {
        if (std::optional<LayoutPage> page = m_layout.takeFinishedPage())
            return page;
        if (m_reader.atEnd())
            return std::nullopt;
        for (const P5Timesheet::Employee &employee : m_reader.nextBlock())
            m_layout.add(employee);
        // The footers need what the whole month gathered: the legend, the unmapped reasons.
        if (m_reader.atEnd())
            m_layout.end();
    }
}

void P5LayoutRun::finishPage(LayoutPage &page, int index, int count) const { P5Layout::finishPage(page, index, count); }

} // namespace zevra::reports
