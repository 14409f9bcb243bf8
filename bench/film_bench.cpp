// agedfilm's paint against the physical limit: GhostPass alone and the whole Draw at four
// screen sizes and three ghost levels, each as a multiple of memcpy of the same frame, and
// the plug-in binary's Draw beside the Draw it is built from, on the same frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "film_cases.h"
#include "memory_stream.h"
#include "ratio_report.h"

int main(int argc, char** argv) {
    const bench::CacheSize cache = bench::LastLevelCache();
    for (const bench::FilmCase& film : bench::FilmCases()) {
        benchmark::RegisterBenchmark(film.name.c_str(), [film](benchmark::State& state) {
            const std::function<void()> run = film.prepare();
            for (auto _ : state) {
                run();
                benchmark::ClobberMemory();
            }
        });
        if (!film.baseline.empty()) bench::CompareTo(film.name, film.baseline, film.limit);
        if (!film.alsoAgainst.empty()) bench::CompareTo(film.name, film.alsoAgainst);
        if (film.movedBytes > 0) {
            const bool fromMemory = bench::FrameComesFromMemory(film.movedBytes / 2, cache);
            bench::ShareOfStream(film.name, film.baseline, film.movedBytes, fromMemory,
                                 film.streamGoal);
        }
    }
    bench::UseStream(bench::StreamCase(),
                     2.0 * static_cast<double>(bench::StreamBufferBytes(cache)),
                     bench::StreamAbout(cache));
    bench::UseCachedStream(bench::CachedStreamCase(),
                           2.0 * static_cast<double>(bench::CachedStreamBufferBytes(cache)),
                           bench::CachedStreamAbout(cache));
    std::printf("ghost pass picked by Initialize: %s\n", bench::PickedGhostPassName());
    return bench::RunBenchmarks(argc, argv);
}
