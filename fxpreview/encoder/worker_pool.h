// A fixed set of threads that runs jobs handed to it, with a bounded queue so that a fast
// producer waits instead of piling up work. With one thread the jobs run at once on the
// caller's thread, so that a single-threaded run creates no thread at all.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fxhost {

// The threads for jobs that each hold bytesPerThread: the requested number (0: one per
// processor the process may run on, by its affinity), fewer where they would hold more than
// memoryBudget together, 1 to 64.
int ThreadsWithin(int requested, int64_t bytesPerThread, int64_t memoryBudget);

class WorkerPool {
public:
    // threads below 1 count as 1; at most queueLimit jobs (at least 1) wait to be started.
    // Returns once every thread runs: on Windows a thread tells each loaded DLL that it has
    // started before it runs any code of ours, so a pool made before the plug-ins are loaded
    // is never announced to them (fallpetal re-seeds on every such notice).
    WorkerPool(int threads, size_t queueLimit);
    // Drops the jobs not yet started and waits for the running ones.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; blocks while the queue is full.
    void Submit(std::function<void()> job);

    // Waits until every submitted job has run; rethrows the first exception a job threw.
    void Wait();

private:
    void Work();
    void Run(const std::function<void()>& job);

    int threadCount_;
    size_t queueLimit_;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable roomFree_;
    std::condition_variable allDone_;
    std::condition_variable started_;
    std::deque<std::function<void()>> queue_;
    size_t running_ = 0;
    int threadsStarted_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace fxhost
