// The timing of the harnesses that run without Google Benchmark (the 32-bit Windows build,
// the WebAssembly build): samples of a calibrated number of iterations, and their median.
#pragma once

#include <functional>
#include <vector>

namespace bench {

// How long a sample lasts, about.
inline constexpr double kSampleSeconds = 0.02;

// Wall-clock seconds of running run iterations times in a row.
double SecondsFor(const std::function<void()>& run, long iterations);

// Enough iterations (at most maxIterations) that one sample lasts about kSampleSeconds; runs
// run once first, which warms its frame into the caches.
long Calibrate(const std::function<void()>& run, long maxIterations);

double Median(std::vector<double> values);

}  // namespace bench
