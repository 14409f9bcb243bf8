// The Draw cases that the WebAssembly build is measured by, timed the same way in the native
// build and in the wasm build under Node.js: agedfilm's whole Draw and a full fallpetal Draw on
// its pixel path with the key blit, at 1280 x 720 and 1920 x 1080. The native build runs the
// SSE2 ghost pass and blits (not the AVX2 ones Initialize would pick); the wasm build runs
// the ones the module picks: those written for WebAssembly SIMD (simd128) where it has them,
// else the SSE2 ones compiled to WebAssembly SIMD. Every case is sampled in turn, round after
// round; each line printed is a case and its median seconds per Draw. With --serve the
// program times one sample at a time on request, so that bench/wasm-ratio can alternate the
// two builds' samples and compare each build's sample with the other's taken in the same
// tenths of a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_host.h"
#include "blit_select.h"
#include "film_controller.h"
#include "film_settings.h"
#include "frame.h"
#include "ghost_pass_select.h"
#include "mt19937.h"
#include "petal_controller.h"
#include "petal_drawing.h"
#include "petal_field.h"
#include "sample_timing.h"

namespace {

inline constexpr int kRounds = 15;
// Untimed samples per case before it is calibrated for timing (see WarmUp).
inline constexpr int kWarmUpSamples = 10;
// The vector variants timed, the first of these that the build lists.
inline constexpr const char* kTimedVariants[] = {"simd128", "sse2"};
inline constexpr bench::FrameSize kSizes[] = {{1280, 720}, {1920, 1080}};

// The index of the first of kTimedVariants among the variants' names.
template <typename Variant>
int TimedVariant(const Variant* variants, int count) {
    for (const char* wanted : kTimedVariants) {
        for (int i = 0; i < count; ++i) {
            if (std::strcmp(variants[i].name, wanted) == 0) return i;
        }
    }
    std::fprintf(stderr, "draw_timing: no SIMD variant listed\n");
    std::exit(1);
}

struct DrawCase {
    std::string name;
    std::function<void()> draw;
    long iterations = 1;
    std::vector<double> samples;  // seconds per Draw
};

void UseScreen(bench::FrameSize size) {
    benchhost::Host().screenWidth = size.width;
    benchhost::Host().screenHeight = size.height;
}

// agedfilm at the typical look, every paint a new film frame.
std::function<void()> FilmDraw(bench::FrameSize size) {
    UseScreen(size);
    auto state = std::make_shared<agedfilm::FilmState>();
    agedfilm::Initialize(*state, "1");
    char command[64];
    bench::FormatFilmCommand(command, bench::kTypicalFilm);
    agedfilm::Message(*state, command);
    agedfilm::GhostPassVariant variants[agedfilm::kMaxGhostPassVariants];
    const int count = agedfilm::AvailableGhostPasses(variants);
    state->ghostPass = variants[TimedVariant(variants, count)].pass;
    auto frame = std::make_shared<bench::Frame>(size);
    return [state, frame] { agedfilm::Draw(*state, frame->data()); };
}

// The densest field "f" makes, of 32 x 32 pictures with a green key: a petal on every row.
std::function<void()> PetalDraw(bench::FrameSize size) {
    UseScreen(size);
    benchhost::Host().pictureWidth = 8 * 32;
    benchhost::Host().pictureHeight = 32;
    benchhost::Host().pictureKey = 0x00FF00;
    auto state = std::shared_ptr<fallpetal::PetalState>(new fallpetal::PetalState{},
                                                        [](fallpetal::PetalState* s) {
                                                            fallpetal::Finalize(*s);
                                                            delete s;
                                                        });
    fallpetal::Seed(state->random, 5489);
    fallpetal::Initialize(*state, nullptr);
    fallpetal::BlitKernels variants[fallpetal::kMaxBlitVariants];
    const int count = fallpetal::AvailableBlits(variants);
    state->blits = variants[TimedVariant(variants, count)];
    int32_t result = 0;
    char text[64] = {};
    char files[] = "i petal.bmp,8,petal.bmp,8,petal.bmp,8";
    char settings[] = "s 1,1,0,10,3";
    fallpetal::Message(*state, files, &result, text);
    fallpetal::Message(*state, settings, &result, text);
    fallpetal::FillField(*state);
    auto frame = std::make_shared<bench::Frame>(size);
    const DrawRect screen{0, 0, size.width, size.height};
    return [state, frame, screen] { fallpetal::Draw(*state, frame->data(), &screen); };
}

std::vector<DrawCase> Cases() {
    std::vector<DrawCase> cases;
    for (const bench::FrameSize size : kSizes) {
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height);
        cases.push_back({"agedfilm/Draw/" + at, FilmDraw(size), 1, {}});
        cases.push_back({"fallpetal/Draw/" + at, PetalDraw(size), 1, {}});
    }
    return cases;
}

// Runs every case for kWarmUpSamples samples before calibrating it for timing. The
// WebAssembly engine first runs a function as its baseline compiler made it, several times
// slower, and swaps in the optimising compiler's code only after the function has run a
// while. A case calibrated on the baseline code gets a few iterations a sample, and then
// each sample's first Draw, which finds its frame pushed out of the caches by the other
// cases, weighs a fifth of the sample instead of a fiftieth. The native build only warms
// its caches.
void WarmUp(std::vector<DrawCase>& cases) {
    for (DrawCase& c : cases) {
        const long iterations = bench::Calibrate(c.draw, 1L << 20);
        for (int i = 0; i < kWarmUpSamples; ++i) bench::SecondsFor(c.draw, iterations);
        c.iterations = bench::Calibrate(c.draw, 1L << 20);
    }
}

double Sample(const DrawCase& c) {
    return bench::SecondsFor(c.draw, c.iterations) / double(c.iterations);
}

void PrintMedians(std::vector<DrawCase>& cases) {
    for (int round = 0; round < kRounds; ++round) {
        for (DrawCase& c : cases) c.samples.push_back(Sample(c));
    }
    for (const DrawCase& c : cases)
        std::printf("%s %.9f\n", c.name.c_str(), bench::Median(c.samples));
}

// Prints "cases" and the cases' names on one line, then reads a case's index from each line
// of standard input and answers with one sample of it, in seconds per Draw, until the input
// ends.
int Serve(const std::vector<DrawCase>& cases) {
    std::printf("cases");
    for (const DrawCase& c : cases) std::printf(" %s", c.name.c_str());
    std::printf("\n");
    std::fflush(stdout);
    char line[32];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const long index = std::strtol(line, nullptr, 10);
        if (index < 0 || index >= static_cast<long>(cases.size())) {
            std::fprintf(stderr, "draw_timing: no case %ld\n", index);
            return 1;
        }
        std::printf("%.9f\n", Sample(cases[static_cast<size_t>(index)]));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

// draw_timing [--serve] [NAME_PART]: only the cases whose name contains NAME_PART, when given.
int main(int argc, char** argv) {
    int next = 1;
    const bool serve = argc > next && std::strcmp(argv[next], "--serve") == 0;
    if (serve) ++next;
    std::vector<DrawCase> cases = Cases();
    if (argc > next) {
        const std::string part = argv[next];
        std::erase_if(cases,
                      [&](const DrawCase& c) { return c.name.find(part) == std::string::npos; });
    }
    WarmUp(cases);
    if (serve) return Serve(cases);
    PrintMedians(cases);
    return 0;
}
