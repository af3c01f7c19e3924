#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tallyrig {

/// How many threads a walk shares its work out over: the processors this process may run
/// on (not every processor of the machine), at most eight.
unsigned workerThreads();

/// The same with another ceiling, for work that scales further (the converter).
unsigned workerThreads(unsigned most);

/// Below this many records a walk's threads would cost more than they save.
inline constexpr std::size_t kThreadedWalkRecords = 65536;
/// The ceiling of the walks over a big log: on 15 cores, eight threads left them slower
/// than cat.
inline constexpr unsigned kMostWalkThreads = 16;

/// The threads a walk over `records` records is shared out over: one below
/// kThreadedWalkRecords, else workerThreads(kMostWalkThreads).
unsigned walkThreads(std::size_t records);

/// Runs step(0) ... step(count - 1) at once: step(0) on the calling thread, each other on a
/// thread of its own. A step no thread can be had for (a memory cap counts their stacks)
/// runs on the calling thread after step(0), so the steps must not wait for each other.
/// Returns once every step has ended; the first exception a step threw is thrown then.
void runOnWorkers(unsigned count, const std::function<void(unsigned)>& step);

/// Items 0 ... items - 1 handed out in order, one at a time, to threads working beside the
/// calling thread, which may meanwhile take each result in order with waitFor. With no
/// thread to be had at all, the constructor does every item itself before it returns; with
/// fewer than asked, those there share the items.
class WorkerPool {
public:
    WorkerPool(unsigned threads, std::size_t items, std::function<void(std::size_t)> work);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    /// Stops handing out items and waits for the threads; a failure not taken is dropped.
    ~WorkerPool();

    /// Waits until item has been done. Throws the first exception an item threw (no more
    /// items are handed out after one); waits for no item that stop() left undone.
    void waitFor(std::size_t item);
    bool isDone(std::size_t item) const;
    /// Hands out no more items: the items being done end, the others are never done.
    void stop();
    /// Waits for every thread, then throws the first exception an item threw.
    void join();
    /// How many threads were started: 0 when every item was done by the constructor.
    unsigned threads() const { return static_cast<unsigned>(m_threads.size()); }

private:
    enum State : std::uint8_t { kPending, kDone, kFailed };
    void takeItems();
    void fail(std::exception_ptr failure);
    void rethrowFailure();

    std::function<void(std::size_t)> m_work;
    std::size_t m_items;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_state;
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stopped{false};
    std::mutex m_failureLock;
    std::exception_ptr m_failure;
    std::vector<std::thread> m_threads;
};

}  // namespace tallyrig
