/*
 * Runs jobs on threads that share one queue, one mutex and a count of running jobs. Submit adds to
 * the queue, Work takes from its front, and Wait returns when both queue and count are at zero. A
 * job's exception is kept until Wait.
 */
#include "worker_pool.h"

#include <algorithm>
#include <utility>

#include "host_platform.h"

namespace fxhost {

namespace {

constexpr int64_t kMaxThreads = 64;

}  // namespace

int ThreadsWithin(int requested, int64_t bytesPerThread, int64_t memoryBudget) {
    const int64_t wanted = requested > 0 ? requested : UsableProcessorCount();
    // With 350 MB for jobs of 100 MB this gives 3; a budget below one job gives 0, which the clamp
    // raises to 1.
    const int64_t affordable = memoryBudget / std::max<int64_t>(bytesPerThread, 1);
    return static_cast<int>(std::clamp<int64_t>(std::min(wanted, affordable), 1, kMaxThreads));
}

WorkerPool::WorkerPool(int threads, size_t queueLimit)
    : threadCount_(std::max(threads, 1)), queueLimit_(std::max<size_t>(queueLimit, 1)) {
    if (threadCount_ == 1) return;
    threads_.reserve(static_cast<size_t>(threadCount_));
    for (int i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { Work(); });
    std::unique_lock lock(mutex_);
    started_.wait(lock, [this] { return threadsStarted_ == threadCount_; });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    jobReady_.notify_all();
    roomFree_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Submit(std::function<void()> job) {
    if (threads_.empty()) {
        // An exception is stored here too, so it surfaces in Wait as it does with threads.
        Run(job);
        return;
    }
    std::unique_lock lock(mutex_);
    roomFree_.wait(lock, [this] { return stopping_ || queue_.size() < queueLimit_; });
    if (stopping_) return;
    queue_.push_back(std::move(job));
    jobReady_.notify_one();
}

void WorkerPool::Wait() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    // Clears the stored exception, so a later Wait does not throw it again.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    if (++threadsStarted_ == threadCount_) started_.notify_all();
    for (;;) {
        jobReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the removal; otherwise Wait could see an empty queue and
        // return before this job ran.
        ++running_;
        roomFree_.notify_one();
        // Run locks the mutex itself when a job throws, so holding it here would deadlock as well
        // as keep other threads from working.
        lock.unlock();
        Run(job);
        lock.lock();
        --running_;
        if (queue_.empty() && running_ == 0) allDone_.notify_all();
    }
}

void WorkerPool::Run(const std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
    }
}

}  // namespace fxhost
