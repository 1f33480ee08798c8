#pragma once

#include "reportengine/PrintableReport.h"

#include <functional>
#include <memory>

namespace zevra::reports {

// A report laid out from rows the application reads for it: read on the
// first call for them, and again for each layout after the first, a layout
// already handed out keeping the rows it was started on.
template<typename Rows>
class ReadRowsReport : public PrintableReport
{
public:
    using Reader = std::function<Rows()>;
    explicit ReadRowsReport(Reader reader) : m_reader(std::move(reader)) {}

    // The rows the last layout showed; read on the first call if none has been made.
    const Rows &rows()
    {
        if (!m_rows)
            m_rows = std::make_shared<const Rows>(m_reader());
        return *m_rows;
    }
    ReportLayout layout() override { return startLayout()->takeAll(); }

protected:
    // The rows for a new layout.
    std::shared_ptr<const Rows> rowsForLayout()
    {
        if (m_dataUsed || !m_rows)
            m_rows = std::make_shared<const Rows>(m_reader());
        m_dataUsed = true;
        return m_rows;
    }

private:
    Reader m_reader;
    std::shared_ptr<const Rows> m_rows;
    bool m_dataUsed = false;
};

} // namespace zevra::reports
