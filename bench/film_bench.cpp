// agedfilm's paint against the physical limit: GhostPass alone and the whole Draw at three
// screen sizes and three ghost levels, each as a multiple of memcpy of the same frame.
#include <benchmark/benchmark.h>

#include "film_cases.h"
#include "ratio_report.h"

int main(int argc, char** argv) {
    for (const bench::FilmCase& film : bench::FilmCases()) {
        benchmark::RegisterBenchmark(film.name.c_str(), [film](benchmark::State& state) {
            const std::function<void()> run = film.prepare();
            for (auto _ : state) {
                run();
                benchmark::ClobberMemory();
            }
        });
        if (!film.baseline.empty()) bench::CompareTo(film.name, film.baseline, film.limit);
    }
    return bench::RunBenchmarks(argc, argv);
}
