// Ratios measured in one run: each benchmark case can name a baseline case (a memcpy of the
// same frame, an empty field) and an upper limit; after the run, the median time of every
// such case is printed as a multiple of its baseline's median.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Prints name's median as a multiple of baseline's; limit 0 means no target.
void CompareTo(const std::string& name, const std::string& baseline, double limit = 0);

// Prints name's median against an upper limit in milliseconds, met or MISSED.
void WithinTime(const std::string& name, double limitMs);

// Prints name's median divided by its user counter `counter` (time per petal drawn, ...).
void ReportPerItem(const std::string& name, const std::string& counter);

// Prints a curve: each case's median against its user counter `counter` (the petals drawn),
// and each inner point against the straight line between its two neighbours, with the most
// it lies above that line against mostStep (a share: 0.1 for 10 %).
void ReportCurve(const std::string& title, const std::vector<std::string>& names,
                 const std::string& counter, double mostStep);

// Prints name's median beside its ratio to memcpy and its GB/s (movedBytes per iteration,
// read and written) and, for a frame that comes from memory (see FrameComesFromMemory), as a
// share of the memory stream: the bytes per second name moves over the stream's; goal 0 means
// no goal, else the least share wanted.
void ShareOfStream(const std::string& name, const std::string& memcpyName, double movedBytes,
                   bool fromMemory, double goal = 0);

// The memory stream case's name and the bytes one iteration of it moves; once, before the run.
void UseStream(const std::string& streamName, double movedBytes, const std::string& about);

// The stream over twice the cache, printed beside the memory stream; once, before the run.
void UseCachedStream(const std::string& streamName, double movedBytes, const std::string& about);

// Runs the registered benchmarks with the console reporter, then prints the ratio table.
// The exit status does not depend on any target: benchmarks are measurements, not checks.
int RunBenchmarks(int argc, char** argv);

}  // namespace bench
