/*
 * Checks two ways to spread work over threads: runOnWorkers, which returns when all its steps have
 * ended, and WorkerPool, whose results are awaited one by one. Both have to hand a worker's
 * exception to the calling thread, and both have to cope with having no threads or steps.
 */
#include "base/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallyrig {
namespace {

TEST(RunOnWorkers, RunsEveryStepOnce) {
    for (unsigned count : {0u, 1u, 2u, 7u, 33u}) {
        std::vector<std::atomic<int>> runs(count);
        runOnWorkers(count, [&](unsigned t) { runs[t].fetch_add(1); });
        for (unsigned t = 0; t < count; ++t) EXPECT_EQ(runs[t].load(), 1) << count << " " << t;
    }
}

TEST(RunOnWorkers, AFailureIsThrownOnceEveryStepHasEnded) {
    std::atomic<int> ended{0};
    try {
        runOnWorkers(6, [&](unsigned t) {
            if (t == 3) throw std::runtime_error("step 3");
            ended.fetch_add(1);
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "step 3");
    }
    // Step 3 throws before it counts, so the other five of the six steps have ended by the time
    // the exception arrives.
    EXPECT_EQ(ended.load(), 5);
}

TEST(WorkerPool, ResultsAreTakenInOrder) {
    // With 0 the pool has no threads of its own, yet each result must still be ready once waitFor
    // returns.
    for (unsigned threads : {0u, 1u, 4u}) {
        std::vector<std::size_t> squares(100);
        WorkerPool pool(threads, squares.size(), [&](std::size_t i) { squares[i] = i * i; });
        if (threads == 0) {
            EXPECT_EQ(pool.threads(), 0u);
        }
        for (std::size_t i = 0; i < squares.size(); ++i) {
            pool.waitFor(i);
            EXPECT_TRUE(pool.isDone(i));
            EXPECT_EQ(squares[i], i * i) << threads;
        }
        pool.join();
    }
}

TEST(WorkerPool, AFailureWakesWhoeverWaits) {
    for (unsigned threads : {0u, 3u}) {
        WorkerPool pool(threads, 50, [](std::size_t i) {
            if (i == 20) throw std::length_error("item 20");
        });
        // Taking the results in order meets the failure at the failed item at the latest.
        bool thrown = false;
        // With several threads item 20 may fail before the earlier ones are taken, so the
        // exception can come at any index up to 20.
        for (std::size_t i = 0; i <= 20 && !thrown; ++i) {
            try {
                pool.waitFor(i);
            } catch (const std::length_error&) {
                thrown = true;
            }
        }
        EXPECT_TRUE(thrown) << threads;
        // The failure is kept: join throws it again although waitFor has already done so.
        EXPECT_THROW(pool.join(), std::length_error) << threads;
    }
}

TEST(WorkerPool, StopLeavesTheRestUndone) {
    std::atomic<int> done{0};
    std::atomic<bool> go{false};
    WorkerPool pool(1, 10, [&](std::size_t) {
        while (!go.load()) std::this_thread::yield();
        done.fetch_add(1);
    });
    // The one worker is held on go, so stop takes effect before any item can finish. At most the
    // item already begun completes, which makes done 0 or 1.
    pool.stop();
    go.store(true);
    pool.join();
    EXPECT_LE(done.load(), 1);
}

}  // namespace
}  // namespace tallyrig
