#pragma once

#include "reports/EmployeeScope.h"

#include "reportengine/LayoutRun.h"
#include "reports/P5Layout.h"
#include "reports/P5Reader.h"

namespace zevra::reports {

// Form П-5 read a block of employees at a time and laid out as it is read:
// the first page is handed out after the first employees, whatever their
// number, and only a block of them is held at a time.
class P5LayoutRun : public LayoutRun
{
public:
    P5LayoutRun(data::Database &database, int year, int month, std::optional<qint64> employee, EmployeeScope scope = {});

    std::optional<LayoutPage> nextPage() override;
    void finishPage(LayoutPage &page, int index, int count) const override;

private:
    P5Reader m_reader;
    P5Layout m_layout;
};

} // namespace zevra::reports
