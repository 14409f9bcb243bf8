// How long a page takes to reach a late tick of a timeline at 1280 x 720: by replaying every
// paint since tick 0 (the frame set from the background, Timer, Draw), against advancing the
// state alone for every paint before the tick (Timer and, for agedfilm, DrawStateOnly;
// fallpetal's Draw changes no state it carries) and painting once at it. Built natively and
// for WebAssembly (run under Node.js), timed the same way: each case runs from a freshly
// started plug-in, round after round, and the median is printed with its ratio to the
// replay. Each round also checks that both ways end on the same frame, byte for byte.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_host.h"
#include "film_controller.h"
#include "film_settings.h"
#include "frame.h"
#include "mt19937.h"
#include "petal_controller.h"
#include "petal_drawing.h"
#include "petal_field.h"
#include "sample_timing.h"

namespace {

inline constexpr bench::FrameSize kScreen{1280, 720};
inline constexpr int32_t kTargets[] = {1800, 36000};  // 1 minute and 20 minutes at 30 a second

// A background with structure, copied into the frame before every real paint, as the page
// does (fx_frame_from_background).
const bench::Frame& Background() {
    static const bench::Frame background(kScreen);
    return background;
}

void FromBackground(bench::Frame& frame) {
    std::memcpy(frame.data(), Background().data(), frame.bytes());
}

// The film at the typical look; paints with ticks, one Timer a paint.
std::unique_ptr<agedfilm::FilmState> StartedFilm() {
    benchhost::Host().screenWidth = kScreen.width;
    benchhost::Host().screenHeight = kScreen.height;
    auto state = std::make_unique<agedfilm::FilmState>();
    agedfilm::Initialize(*state, "0");
    state->randomState = state->replayPoint = 0x6D2B79F5u;  // the same run every round
    char command[64];
    bench::FormatFilmCommand(command, bench::kTypicalFilm);
    agedfilm::Message(*state, command);
    return state;
}

void FilmReplay(int32_t tick, bench::Frame& frame) {
    auto state = StartedFilm();
    for (int32_t t = 0; t <= tick; ++t) {
        agedfilm::Timer(*state);
        FromBackground(frame);
        agedfilm::Draw(*state, frame.data());
    }
}

void FilmAdvance(int32_t tick, bench::Frame& frame) {
    auto state = StartedFilm();
    for (int32_t t = 0; t < tick; ++t) {
        agedfilm::Timer(*state);
        agedfilm::DrawStateOnly(*state);
    }
    agedfilm::Timer(*state);
    FromBackground(frame);
    agedfilm::Draw(*state, frame.data());
}

// The petals: three layers of 32 x 32 keyed pictures, a full field, falling.
using PetalHolder = std::unique_ptr<fallpetal::PetalState, void (*)(fallpetal::PetalState*)>;

PetalHolder StartedPetals() {
    benchhost::Host().screenWidth = kScreen.width;
    benchhost::Host().screenHeight = kScreen.height;
    benchhost::Host().pictureWidth = 8 * 32;
    benchhost::Host().pictureHeight = 32;
    benchhost::Host().pictureKey = 0x00FF00;
    PetalHolder state(new fallpetal::PetalState{}, [](fallpetal::PetalState* s) {
        fallpetal::Finalize(*s);
        delete s;
    });
    fallpetal::Seed(state->random, 5489);
    fallpetal::Initialize(*state, nullptr);
    int32_t result = 0;
    char text[64] = {};
    char files[] = "i petal.bmp,8,petal.bmp,8,petal.bmp,8";
    char settings[] = "s 4,2,1,10,3";
    fallpetal::Message(*state, files, &result, text);
    fallpetal::Message(*state, settings, &result, text);
    fallpetal::FillField(*state);
    return state;
}

constexpr DrawRect kWholeScreen{0, 0, kScreen.width, kScreen.height};

void PetalReplay(int32_t tick, bench::Frame& frame) {
    PetalHolder state = StartedPetals();
    for (int32_t t = 0; t <= tick; ++t) {
        fallpetal::Timer(*state);
        FromBackground(frame);
        fallpetal::Draw(*state, frame.data(), &kWholeScreen);
    }
}

void PetalAdvance(int32_t tick, bench::Frame& frame) {
    PetalHolder state = StartedPetals();
    for (int32_t t = 0; t < tick; ++t) fallpetal::Timer(*state);
    fallpetal::Timer(*state);
    FromBackground(frame);
    fallpetal::Draw(*state, frame.data(), &kWholeScreen);
}

using Reach = void (*)(int32_t tick, bench::Frame& frame);

struct Pair {
    const char* plugin;
    Reach replay;
    Reach advance;
};

constexpr Pair kPairs[] = {{"agedfilm", FilmReplay, FilmAdvance},
                           {"fallpetal", PetalReplay, PetalAdvance}};

double Seconds(Reach reach, int32_t tick, bench::Frame& frame) {
    const auto start = std::chrono::steady_clock::now();
    reach(tick, frame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int RoundsFor(int32_t tick) {
    return tick <= 1800 ? 7 : 3;
}

}  // namespace

// reach_tick: one line per plug-in and tick: the medians of both ways in milliseconds, and
// the replay's time over the advance's.
int main() {
    std::printf("%-10s %6s %12s %12s %8s\n", "plug-in", "tick", "replay ms", "advance ms", "ratio");
    for (const Pair& pair : kPairs) {
        for (const int32_t tick : kTargets) {
            std::vector<double> replay, advance;
            for (int round = 0; round < RoundsFor(tick); ++round) {
                bench::Frame replayed(kScreen), advanced(kScreen);
                replay.push_back(Seconds(pair.replay, tick, replayed));
                advance.push_back(Seconds(pair.advance, tick, advanced));
                if (!(replayed == advanced)) {
                    std::fprintf(stderr, "reach_tick: %s at tick %d: the frames differ\n",
                                 pair.plugin, tick);
                    return 1;
                }
            }
            const double r = bench::Median(replay), a = bench::Median(advance);
            std::printf("%-10s %6d %12.2f %12.2f %8.1f\n", pair.plugin, tick, 1e3 * r, 1e3 * a,
                        r / a);
            std::fflush(stdout);
        }
    }
    return 0;
}
