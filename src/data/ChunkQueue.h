#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace zevra::data {

// Chunks of work handed from one thread to another in order (a bulk load's
// rows drawn or linked on one thread while the engine takes the ones before).
// A few chunks wait at most: the one that puts waits for room.
template<typename Chunk>
class ChunkQueue
{
public:
    explicit ChunkQueue(std::size_t waitingAtMost) : m_waitingAtMost(waitingAtMost) {}

    // False once the taker has given up: the putting stops.
    bool put(Chunk &&chunk)
    {
        std::unique_lock lock(m_mutex);
        m_space.wait(lock, [&] { return m_chunks.size() < m_waitingAtMost || m_abandoned; });
        if (m_abandoned)
            return false;
        m_chunks.push_back(std::move(chunk));
        m_ready.notify_one();
        return true;
    }
    // No more chunks come.
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
    }
    // False when every chunk has been taken, or the queue abandoned.
    bool take(Chunk &chunk)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_chunks.empty() || m_closed || m_abandoned; });
        if (m_chunks.empty() || m_abandoned)
            return false;
        chunk = std::move(m_chunks.front());
        m_chunks.pop_front();
        m_space.notify_one();
        return true;
    }
    // Whoever waits on either side stops.
    void abandon()
    {
        const std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_space.notify_all();
        m_ready.notify_all();
    }

private:
    const std::size_t m_waitingAtMost;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Chunk> m_chunks;
    bool m_closed = false;
    bool m_abandoned = false;
};

} // namespace zevra::data
