#include "reportengine/SpoolingThread.h"

#include "reportengine/PageSpool.h"

#include <optional>

namespace zevra::reports {

namespace {

// Each page into the spool, its texts shaped ahead when a resolution is given.
class Spooling : public PageWork
{
public:
    Spooling(PageSpool &spool, int dpiX, int dpiY, ShapingAhead::Store &shaped) : m_spool(spool), m_shaped(shaped)
    {
        if (dpiX > 0 && dpiY > 0)
            m_shaping.emplace(dpiX, dpiY);
    }
    void take(LayoutPage &page) override
    {
        m_spool.append(page);
        if (m_shaping)
            m_shaping->shapePage(page);
    }
    void finish() override
    {
        if (m_shaping)
            m_shaped = m_shaping->takeStore();
    }

private:
    PageSpool &m_spool;
    ShapingAhead::Store &m_shaped;
    std::optional<ShapingAhead> m_shaping;
};

} // namespace

SpoolingThread::SpoolingThread(PageSpool &spool, int dpiX, int dpiY)
    : m_thread(pagesWaiting, [this, &spool, dpiX, dpiY] { return std::make_unique<Spooling>(spool, dpiX, dpiY, m_shaped); })
{
}

} // namespace zevra::reports
