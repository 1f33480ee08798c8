#include "reportengine/PageThread.h"

namespace zevra::reports {

PageThread::PageThread(std::function<std::unique_ptr<PageWork>()> makeWork)
    : m_makeWork(std::move(makeWork)), m_thread([this] { run(); })
{
}

PageThread::~PageThread()
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.clear();
    }
    stop(false);
}

void PageThread::stop(bool finishWork)
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_finishWork = finishWork;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// Under the lock, or once the thread has ended.
void PageThread::rethrow()
{
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void PageThread::push(LayoutPage page)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting.size() < mostWaiting || m_failure || m_closed; });
    rethrow();
    m_waiting.push_back(std::move(page));
    lock.unlock();
    m_changed.notify_all();
}

void PageThread::finish()
{
    stop(true);
    rethrow();
}

void PageThread::run()
{
    try {
        const std::unique_ptr<PageWork> work = m_makeWork();
        for (;;) {
            LayoutPage page;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
                if (m_waiting.empty()) {
                    if (m_finishWork)
                        work->finish();
                    return;
                }
                page = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            m_changed.notify_all();
            work->take(page);
        }
    } catch (...) {
        {
            const std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_waiting.clear();
            m_closed = true;
        }
        m_changed.notify_all();
    }
}

} // namespace zevra::reports
