#pragma once

#include "reportengine/ReportLayout.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace zevra::reports {

// Items handed over one by one and worked on by a thread of its own, in the
// order given, so that the one handing them over does not wait for the work.
// A few items wait at most: the memory stays that of a few. An item done with
// goes back to be freed by the thread that handed it over: freed on another
// thread, each of a page's many small blocks took the lock of its maker's
// heap, which that thread held while it allocated the next page's, and the
// two waited on each other (a tenth of a year's timesheet).
template <typename Item> class QueueThread
{
public:
    // What the thread does with the items: made, used and ended on that
    // thread (a font's engines belong to the thread that made them).
    class Work
    {
    public:
        virtual ~Work() = default;
        virtual void take(Item &item) = 0;
        // After the last item, unless the work was given up.
        virtual void finish() {}
    };

    QueueThread(std::size_t mostWaiting, std::function<std::unique_ptr<Work>()> makeWork)
        : m_mostWaiting(mostWaiting), m_makeWork(std::move(makeWork)), m_thread([this] { run(); })
    {
    }
    QueueThread(const QueueThread &) = delete;
    QueueThread &operator=(const QueueThread &) = delete;
    // Stops, dropping the items not yet taken (the work was given up).
    ~QueueThread()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_waiting.clear();
        }
        stop(false);
    }

    // Throws what stopped the thread (a full disk) as soon as it is known.
    void push(Item item)
    {
        std::deque<Item> done;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting.size() < m_mostWaiting || m_failure || m_closed; });
        rethrow();
        m_waiting.push_back(std::move(item));
        // Freed here, after the lock, by the thread whose heap they came from.
        done.swap(m_done);
        lock.unlock();
        m_changed.notify_all();
    }
    // Whether a push now would wait for the thread: then the one handing over may do some of the work itself.
    bool full()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting.size() >= m_mostWaiting;
    }
    // Waits until every item handed over is taken and the work finished; throws what stopped the thread.
    void finish()
    {
        stop(true);
        rethrow();
    }

private:
    void stop(bool finishWork)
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
    void rethrow()
    {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }
    void run()
    {
        try {
            const std::unique_ptr<Work> work = m_makeWork();
            Item item;
            bool taken = false;
            for (;;) {
                {
                    std::unique_lock lock(m_mutex);
                    // The item worked on goes back to be freed where it was made.
                    if (std::exchange(taken, false))
                        m_done.push_back(std::move(item));
                    m_changed.wait(lock, [this] { return !m_waiting.empty() || m_closed; });
                    if (m_waiting.empty()) {
                        if (m_finishWork)
                            work->finish();
                        return;
                    }
                    item = std::move(m_waiting.front());
                    m_waiting.pop_front();
                }
                m_changed.notify_all();
                work->take(item);
                taken = true;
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

    const std::size_t m_mostWaiting;
    std::function<std::unique_ptr<Work>()> m_makeWork;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Item> m_waiting;
    std::deque<Item> m_done;
    bool m_closed = false;
    bool m_finishWork = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

// Pages as they are laid out, a few waiting at most.
using PageThread = QueueThread<LayoutPage>;
using PageWork = PageThread::Work;
inline constexpr std::size_t pagesWaiting = 8;

} // namespace zevra::reports
