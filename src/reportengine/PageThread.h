#pragma once

#include "reportengine/ReportLayout.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zevra::reports {

// What a PageThread does with the pages it is handed: made, used and ended
// on that thread (a font's engines belong to the thread that made them).
class PageWork
{
public:
    virtual ~PageWork() = default;
    virtual void take(LayoutPage &page) = 0;
    // After the last page, unless the work was given up.
    virtual void finish() = 0;
};

// Pages handed over as they are laid out and worked on by a thread of its
// own, so that laying out the next page does not wait for them. A few pages
// wait at most: the memory stays that of a few pages.
class PageThread
{
public:
    explicit PageThread(std::function<std::unique_ptr<PageWork>()> makeWork);
    PageThread(const PageThread &) = delete;
    PageThread &operator=(const PageThread &) = delete;
    // Stops, dropping the pages not yet taken (the work was given up).
    ~PageThread();

    // Throws what stopped the thread (a full disk) as soon as it is known.
    void push(LayoutPage page);
    // Waits until every page handed over is taken and the work finished; throws what stopped the thread.
    void finish();

private:
    void run();
    void stop(bool finishWork);
    void rethrow();

    static constexpr std::size_t mostWaiting = 8;
    std::function<std::unique_ptr<PageWork>()> m_makeWork;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<LayoutPage> m_waiting;
    bool m_closed = false;
    bool m_finishWork = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace zevra::reports
