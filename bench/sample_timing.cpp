/*
 * Times repeated calls on a steady clock, works out how many calls fill one sample, and takes the
 * median of a list.
 */
#include "sample_timing.h"

#include <algorithm>
#include <chrono>

namespace bench {

double SecondsFor(const std::function<void()>& run, long iterations) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (long i = 0; i < iterations; ++i) run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long Calibrate(const std::function<void()>& run, long maxIterations) {
    run();
    long iterations = 1;
    double seconds = SecondsFor(run, iterations);
    while (seconds < kSampleSeconds / 4 && iterations < maxIterations) {
        iterations *= 2;
        seconds = SecondsFor(run, iterations);
    }
    // A quarter of a sample is enough to scale up from: 4 iterations in 0.006 s give 13.3, cut to
    // 13. The 1e-9 keeps a time of zero from dividing.
    return std::max(1L, static_cast<long>(iterations * kSampleSeconds / std::max(seconds, 1e-9)));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace bench
