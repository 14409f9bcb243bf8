// The encoder's thread pool: every job runs, on the caller's thread when there is one thread,
// and a job's exception comes back from Wait.
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

TEST(WorkerPool, RunsEveryJobBeforeWaitReturns) {
    for (const int threads : {1, 4}) {
        fxhost::WorkerPool pool(threads, 2);
        std::atomic<int> sum{0};
        for (int i = 1; i <= 100; ++i) pool.Submit([&sum, i] { sum += i; });
        pool.Wait();
        EXPECT_EQ(sum, 5050) << threads << " threads";
    }
}

TEST(WorkerPool, OneThreadRunsTheJobsOnTheCaller) {
    fxhost::WorkerPool pool(1, 4);
    std::thread::id ranOn;
    pool.Submit([&ranOn] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(WorkerPool, WaitRethrowsTheFirstFailure) {
    for (const int threads : {1, 3}) {
        fxhost::WorkerPool pool(threads, 1);
        std::atomic<int> ran{0};
        pool.Submit([] { throw std::runtime_error("job failed"); });
        pool.Submit([&ran] { ++ran; });
        EXPECT_THROW(pool.Wait(), std::runtime_error);
        EXPECT_EQ(ran, 1) << "the other jobs still run";
        EXPECT_NO_THROW(pool.Wait());
    }
}

}  // namespace
