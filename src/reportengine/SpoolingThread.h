#pragma once

#include "reportengine/PageThread.h"
#include "reportengine/ReportLayout.h"
#include "reportengine/ShapingAhead.h"

#include <utility>

namespace zevra::reports {

class PageSpool;

// Pages handed over as they are laid out and written into a spool on a
// thread of its own, so that laying out the next page does not wait for the
// file; given a device's resolution, the thread shapes their texts for it
// too (ShapingAhead). The spool is the thread's alone until finish() returns.
// A few pages wait at most: the memory stays that of a few pages.
class SpoolingThread
{
public:
    // A resolution of 0: nothing shaped ahead.
    explicit SpoolingThread(PageSpool &spool, int dpiX = 0, int dpiY = 0);

    // Throws what stopped the thread (a full disk) as soon as it is known.
    void push(LayoutPage page) { m_thread.push(std::move(page)); }
    // Waits until every page handed over is in the spool; throws what stopped the thread.
    void finish() { m_thread.finish(); }
    // After finish(): the texts shaped ahead.
    ShapingAhead::Store takeShaped() { return std::exchange(m_shaped, {}); }

private:
    ShapingAhead::Store m_shaped;
    // Last: it ends (stopping the thread) before what the thread writes into.
    PageThread m_thread;
};

} // namespace zevra::reports
