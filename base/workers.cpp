/*
 * Spreads work over threads in two ways and picks how many to use. runOnWorkers is fork and join:
 * the caller takes a share and returns once the steps have ended. WorkerPool runs beside its
 * owner: its threads draw item numbers from m_next, call m_work and publish each outcome in
 * m_state, where waitFor sleeps. In both, an exception is caught on the thread that threw it and
 * rethrown later on the caller's.
 */
#include "base/workers.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace tallyrig {

unsigned workerThreads() {
    return workerThreads(8);
}

unsigned walkThreads(std::size_t records) {
    return records < kThreadedWalkRecords ? 1 : workerThreads(kMostWalkThreads);
}

unsigned workerThreads(unsigned most) {
    unsigned usable = std::thread::hardware_concurrency();
    cpu_set_t set;
    CPU_ZERO(&set);
    // More threads than processors to run them on only take turns.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        // The affinity mask replaces the hardware count when it can be read; otherwise that count
        // stands, and it may be 0.
        usable = static_cast<unsigned>(CPU_COUNT(&set));
    }
    // Both bounds are kept at 1 or more: 12 processors with most 8 give 8, and most 0 still gives
    // 1.
    return std::clamp(usable, 1u, std::max(most, 1u));
}

namespace {

/// The first exception of several steps, kept to be thrown once they have all ended.
class FirstFailure {
public:
    // noexcept because an exception leaving a thread's function would end the program.
    void run(const std::function<void(unsigned)>& step, unsigned t) noexcept {
        try {
            step(t);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_lock);
            if (!m_failure) m_failure = std::current_exception();
        }
    }
    // Reads m_failure without the lock, so it may be called only after the threads have been
    // joined.
    void rethrow() {
        if (m_failure) std::rethrow_exception(m_failure);
    }

private:
    std::mutex m_lock;
    std::exception_ptr m_failure;
};

}  // namespace

void runOnWorkers(unsigned count, const std::function<void(unsigned)>& step) {
    if (count == 0) return;
    FirstFailure failure;
    std::vector<unsigned> here;  // the steps no thread could be had for
    here.reserve(count);
    {
        // The closing brace of this block joins the threads. failure and step are used by them and
        // must outlive it, and rethrowing has to wait until after it.
        std::vector<std::jthread> pool;
        pool.reserve(count - 1);
        for (unsigned t = 1; t < count; ++t) {
            try {
                pool.emplace_back([&failure, &step, t] { failure.run(step, t); });
            } catch (const std::system_error&) {
                // With count 4 and no thread for step 2, the caller runs 0 and then 2. The room
                // reserved above means this push cannot throw.
                here.push_back(t);
            }
        }
        failure.run(step, 0);
        for (unsigned t : here) failure.run(step, t);
    }
    failure.rethrow();
}

WorkerPool::WorkerPool(unsigned threads, std::size_t items, std::function<void(std::size_t)> work)
    : m_work(std::move(work)), m_items(items),
      m_state(std::make_unique<std::atomic<std::uint8_t>[]>(items)) {
    for (std::size_t i = 0; i < items; ++i) m_state[i].store(kPending, std::memory_order_relaxed);
    const std::size_t wanted = std::min<std::size_t>(threads, items);
    m_threads.reserve(wanted);
    for (std::size_t t = 0; t < wanted; ++t) {
        try {
            m_threads.emplace_back([this] { takeItems(); });
        } catch (const std::system_error&) {
            break;  // those running share the items
        }
    }
    // Also reached with no items, where it returns at once. A failure here is kept for waitFor or
    // join, not thrown by the constructor.
    if (m_threads.empty()) takeItems();
}

WorkerPool::~WorkerPool() {
    stop();
    for (std::thread& t : m_threads) {
        if (t.joinable()) t.join();
    }
}

void WorkerPool::takeItems() {
    for (;;) {
        if (m_stopped.load(std::memory_order_relaxed)) return;
        // The atomic increment gives each number to one thread; m_next may run past m_items as the
        // threads find nothing left.
        const std::size_t item = m_next.fetch_add(1, std::memory_order_relaxed);
        if (item >= m_items) return;
        try {
            m_work(item);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        // Release pairs with the acquire in waitFor and isDone: whoever sees kDone also sees what
        // m_work wrote.
        m_state[item].store(kDone, std::memory_order_release);
        m_state[item].notify_all();
    }
}

// The failure is stored before any state turns kFailed, so a woken waiter finds it to throw. Items
// still being worked on are marked too, and their threads may yet set them to kDone.
void WorkerPool::fail(std::exception_ptr failure) {
    {
        const std::lock_guard<std::mutex> lock(m_failureLock);
        if (!m_failure) m_failure = std::move(failure);
    }
    m_stopped.store(true, std::memory_order_relaxed);
    // Whoever waits for an item that will now never be done is woken to take the failure.
    for (std::size_t i = 0; i < m_items; ++i) {
        std::uint8_t pending = kPending;
        if (m_state[i].compare_exchange_strong(pending, kFailed, std::memory_order_acq_rel)) {
            m_state[i].notify_all();
        }
    }
}

void WorkerPool::rethrowFailure() {
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(m_failureLock);
        failure = m_failure;
    }
    if (failure) std::rethrow_exception(failure);
}

void WorkerPool::waitFor(std::size_t item) {
    m_state[item].wait(kPending, std::memory_order_acquire);
    if (m_state[item].load(std::memory_order_acquire) != kDone) rethrowFailure();
}

bool WorkerPool::isDone(std::size_t item) const {
    return m_state[item].load(std::memory_order_acquire) == kDone;
}

void WorkerPool::stop() {
    m_stopped.store(true, std::memory_order_relaxed);
}

void WorkerPool::join() {
    for (std::thread& t : m_threads) {
        if (t.joinable()) t.join();
    }
    rethrowFailure();
}

}  // namespace tallyrig
