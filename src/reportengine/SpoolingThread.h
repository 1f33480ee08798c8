#pragma once

#include "reportengine/ReportLayout.h"
#include "reportengine/ShapingAhead.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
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
    SpoolingThread(const SpoolingThread &) = delete;
    SpoolingThread &operator=(const SpoolingThread &) = delete;
    // Stops, dropping the pages not yet written (the work was given up).
    ~SpoolingThread();

    // Throws what stopped the thread (a full disk) as soon as it is known.
    void push(LayoutPage page);
    // Waits until every page handed over is in the spool; throws what stopped the thread.
    void finish();
    // After finish(): the texts shaped ahead.
    ShapingAhead::Store takeShaped() { return std::exchange(m_shaped, {}); }

private:
    void run();
    void stop();
    void rethrow();

    static constexpr std::size_t mostWaiting = 8;
    PageSpool &m_spool;
    int m_dpiX, m_dpiY;
    ShapingAhead::Store m_shaped;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<LayoutPage> m_waiting;
    bool m_closed = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace zevra::reports
