#include "reportengine/SpoolingThread.h"

#include "reportengine/PageSpool.h"

#include <optional>

namespace zevra::reports {

SpoolingThread::SpoolingThread(PageSpool &spool, int dpiX, int dpiY)
    : m_spool(spool), m_dpiX(dpiX), m_dpiY(dpiY), m_thread([this] { run(); })
{
}

SpoolingThread::~SpoolingThread()
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.clear();
    }
    stop();
}

void SpoolingThread::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// Under the lock, or once the thread has ended.
void SpoolingThread::rethrow()
{
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void SpoolingThread::push(LayoutPage page)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting.size() < mostWaiting || m_failure || m_closed; });
    rethrow();
    m_waiting.push_back(std::move(page));
    lock.unlock();
    m_changed.notify_all();
}

void SpoolingThread::finish()
{
    stop();
    rethrow();
}

void SpoolingThread::run()
{
    // Made and ended here: its fonts belong to this thread.
    std::optional<ShapingAhead> shaping;
    if (m_dpiX > 0 && m_dpiY > 0)
        shaping.emplace(m_dpiX, m_dpiY);
    for (;;) {
        LayoutPage page;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
            if (m_waiting.empty()) {
                if (shaping)
                    m_shaped = shaping->takeStore();
                return;
            }
            page = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        m_changed.notify_all();
        try {
            m_spool.append(page);
            if (shaping)
                shaping->shapePage(page);
        } catch (...) {
            {
                const std::lock_guard lock(m_mutex);
                m_failure = std::current_exception();
                m_waiting.clear();
                m_closed = true;
            }
            m_changed.notify_all();
            return;
        }
    }
}

} // namespace zevra::reports
