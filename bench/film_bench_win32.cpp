// The film benchmarks for the 32-bit Windows build, run under Wine: Google Benchmark is not
// built for MinGW, so this small harness times the same cases (film_cases.h) the same way:
// every case sampled in turn, in a new random order each round (as Google Benchmark's random
// interleaving does, so that no case always follows the same one), each sample long enough
// to time well; the median sample of each case is printed as a multiple of its baseline's
// median.
// Before timing, every vector pass is checked against the scalar one on a full frame.
//   film_bench_win32 [FILTER]   times only the cases whose name contains FILTER (and their
//                               baselines)
// The clock is QueryPerformanceCounter behind steady_clock: under Wine it counts 100 ns
// steps and a reading costs about half a microsecond, nothing against samples of 20 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "bench_host.h"
#include "film_cases.h"
#include "film_controller.h"
#include "film_settings.h"
#include "frame.h"
#include "ghost_pass.h"
#include "ghost_pass_select.h"
#include "grain_tables.h"
#include "memory_stream.h"
#include "sample_timing.h"

namespace {

inline constexpr int kRounds = 15;

struct Timed {
    bench::FilmCase film;
    std::function<void()> run;
    long iterations = 1;
    std::vector<double> samples;  // seconds per iteration
};

const Timed* Find(const std::vector<Timed>& cases, const std::string& name) {
    for (const Timed& c : cases) {
        if (c.film.name == name) return &c;
    }
    return nullptr;
}

// One frame through the reference and through every vector pass at one size and ghost level:
// the same bytes and the same draws.
bool VectorPassesMatchTheReferenceOn(bench::FrameSize size, int32_t ghostLevel) {
    benchhost::Host().screenWidth = size.width;
    benchhost::Host().screenHeight = size.height;
    agedfilm::FilmState start{};
    agedfilm::Initialize(start, "1");
    char command[64];
    bench::FormatFilmCommand(command, bench::WithGhostLevel(bench::kTypicalFilm, ghostLevel));
    agedfilm::Message(start, command);
    agedfilm::UpdateFrameGrain(start, 1);
    const bench::Frame original(size);
    bench::Frame expected = original;
    agedfilm::FilmState reference = start;
    agedfilm::GhostPass(reference, expected.data());
    agedfilm::GhostPassVariant variants[agedfilm::kMaxGhostPassVariants];
    const int count = agedfilm::AvailableGhostPasses(variants);
    bool same = true;
    for (int v = 1; v < count; ++v) {
        agedfilm::FilmState state = start;
        bench::Frame frame = original;
        variants[v].pass(state, frame.data());
        const bool match = frame == expected && state.randomState == reference.randomState;
        std::printf("%s pass bit-identical to the scalar pass at %dx%d, level %d: %s\n",
                    variants[v].name, size.width, size.height, ghostLevel, match ? "yes" : "NO");
        same = same && match;
    }
    return same;
}

// A full frame and an odd-sized one (vector tails and right-hand columns everywhere in a row)
// at each ghost level the cases run at.
bool VectorPassesMatchTheReference() {
    bool same = true;
    for (const bench::FrameSize size : {bench::FrameSize{1920, 1080}, bench::FrameSize{333, 17}}) {
        for (const int32_t level : bench::kGhostLevels) {
            same = VectorPassesMatchTheReferenceOn(size, level) && same;
        }
    }
    return same;
}

void PrintRatio(const std::vector<Timed>& cases, const Timed& c, const std::string& baseline,
                double limit) {
    const Timed* base = Find(cases, baseline);
    if (base == nullptr) return;
    const double value = bench::Median(c.samples);
    const double ratio = value / bench::Median(base->samples);
    std::printf("%-44s %9.3f ms  %-28s %7.2fx  ", c.film.name.c_str(), value * 1e3,
                baseline.c_str(), ratio);
    if (limit > 0) std::printf("<= %.2fx %s", limit, ratio <= limit ? "met" : "MISSED");
    std::printf("\n");
}

void PrintRatios(const std::vector<Timed>& cases) {
    std::printf("\n%-44s %12s  %-28s %8s  %s\n", "case", "median", "baseline", "ratio", "target");
    for (const Timed& c : cases) {
        PrintRatio(cases, c, c.film.baseline, c.film.limit);
        if (!c.film.alsoAgainst.empty()) PrintRatio(cases, c, c.film.alsoAgainst, 0);
    }
}

// The stream's line; answers its rate in GB/s, 0 where it did not run.
double PrintStream(const std::vector<Timed>& cases, const std::string& name, size_t bufferBytes,
                   const std::string& about) {
    const Timed* stream = Find(cases, name);
    if (stream == nullptr) return 0;
    const double seconds = bench::Median(stream->samples);
    const double rate = 2.0 * static_cast<double>(bufferBytes) / seconds / 1e9;
    std::printf("%s: %.3f ms, %.1f GB/s read and written (%s)\n", name.c_str(), seconds * 1e3, rate,
                about.c_str());
    return rate;
}

// Each case that moves a frame's bytes beside its ratio to memcpy and its GB/s, and, where the
// frame comes from memory, as a share of the memory stream's bytes per second.
void PrintStreamShares(const std::vector<Timed>& cases) {
    const bench::CacheSize cache = bench::LastLevelCache();
    std::printf("\n");
    const double streamRate = PrintStream(
        cases, bench::StreamCase(), bench::StreamBufferBytes(cache), bench::StreamAbout(cache));
    PrintStream(cases, bench::CachedStreamCase(), bench::CachedStreamBufferBytes(cache),
                bench::CachedStreamAbout(cache));
    if (streamRate <= 0) return;
    std::printf("%-44s %12s %10s %9s %10s  %s\n", "case", "median", "x memcpy", "GB/s", "of stream",
                "goal");
    for (const Timed& c : cases) {
        if (c.film.movedBytes <= 0) continue;
        const double seconds = bench::Median(c.samples);
        const Timed* copy = Find(cases, c.film.baseline);
        const double rate = c.film.movedBytes / seconds / 1e9;
        std::printf("%-44s %9.3f ms %9.2fx %9.1f ", c.film.name.c_str(), seconds * 1e3,
                    copy ? seconds / bench::Median(copy->samples) : 0.0, rate);
        if (!bench::FrameComesFromMemory(c.film.movedBytes / 2, cache)) {
            std::printf("  in cache\n");
            continue;
        }
        std::printf("%9.0f %%  ", 100 * rate / streamRate);
        if (c.film.streamGoal > 0) {
            const bool met = rate / streamRate >= c.film.streamGoal;
            std::printf(">= %.0f %% %s", 100 * c.film.streamGoal, met ? "met" : "MISSED");
        }
        std::printf("\n");
    }
}

// A case runs when its name contains the filter, or when a case that runs is measured
// against it; the two streams always run.
std::vector<bench::FilmCase> Selected(const char* filter) {
    std::vector<bench::FilmCase> all = bench::FilmCases();
    if (filter == nullptr) return all;
    auto wanted = [&](const bench::FilmCase& film) {
        if (film.name.find(filter) != std::string::npos) return true;
        if (film.name == bench::StreamCase() || film.name == bench::CachedStreamCase()) {
            return true;
        }
        for (const bench::FilmCase& other : all) {
            if (other.name.find(filter) == std::string::npos) continue;
            if (other.baseline == film.name || other.alsoAgainst == film.name) return true;
        }
        return false;
    };
    std::vector<bench::FilmCase> selected;
    for (const bench::FilmCase& film : all) {
        if (wanted(film)) selected.push_back(film);
    }
    return selected;
}

}  // namespace

int main(int argc, char** argv) {
    if (!VectorPassesMatchTheReference()) return 1;
    std::printf("ghost pass picked by Initialize: %s\n", bench::PickedGhostPassName());
    std::vector<Timed> cases;
    for (const bench::FilmCase& film : Selected(argc > 1 ? argv[1] : nullptr)) {
        Timed timed{film, film.prepare(), 1, {}};
        timed.iterations = bench::Calibrate(timed.run, 1L << 24);
        cases.push_back(std::move(timed));
    }
    std::vector<Timed*> order;
    for (Timed& c : cases) order.push_back(&c);
    std::mt19937 shuffle(14);  // fixed: every run samples in the same sequence of orders
    for (int round = 0; round < kRounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (Timed* c : order)
            c->samples.push_back(bench::SecondsFor(c->run, c->iterations) / c->iterations);
    }
    std::printf("%d rounds, medians of per-iteration time\n", kRounds);
    PrintRatios(cases);
    PrintStreamShares(cases);
    return 0;
}
