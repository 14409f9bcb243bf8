// fallpetal's tick and paint at 1920 x 1080 and 3840 x 2160: Timer on an empty and on a full
// field (its cost must not grow with the number of petals), and Draw of a full field on each
// drawing path with each blit variant this processor runs, reported per petal drawn, against
// a time limit and as a multiple of memcpy of the same frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "bench_host.h"
#include "blit_select.h"
#include "frame.h"
#include "mt19937.h"
#include "petal_controller.h"
#include "petal_drawing.h"
#include "petal_field.h"
#include "ratio_report.h"

namespace {

struct PetalScreen {
    bench::FrameSize size;
    double drawLimitMs;  // a full-field Draw with the blits Initialize picks
};

// Half a 60 Hz frame at 4K; at 1920 x 1080 a sixteenth.
inline constexpr PetalScreen kScreens[] = {{{1920, 1080}, 1.0}, {{3840, 2160}, 8.0}};
inline constexpr int kTicksPerBatch = 1024;
inline constexpr double kFullFieldLimit = 1.2;  // full-field Timer, x the empty field's

enum class Pictures { sprites, keyedFiles, blackKeyedFiles };

std::string SizeName(bench::FrameSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// A field of 32 x 32 petals, eight cells each, falling one row per tick with a new petal on
// every row: the densest field "f" makes.
struct PetalSetup {
    PetalSetup(bench::FrameSize size, Pictures pictures) {
        benchhost::Host().screenWidth = size.width;
        benchhost::Host().screenHeight = size.height;
        benchhost::Host().pictureWidth = 8 * 32;
        benchhost::Host().pictureHeight = 32;
        benchhost::Host().pictureKey = pictures == Pictures::blackKeyedFiles ? 0 : 0x00FF00;
        fallpetal::Seed(state.random, 5489);  // the plug-in seeds at its load notification
        fallpetal::Initialize(state, nullptr);
        char sprites[] = "i 12,8,13,8,14,8";
        char files[] = "i petal.bmp,8,petal.bmp,8,petal.bmp,8";
        Send(pictures == Pictures::sprites ? sprites : files);
        char settings[] = "s 1,1,0,10,3";
        Send(settings);
        fallpetal::FillField(state);
    }
    ~PetalSetup() { fallpetal::Finalize(state); }
    void Send(char* command) { fallpetal::Message(state, command, &result, text); }

    fallpetal::PetalState state{};
    int32_t result = 0;
    char text[64] = {};
};

// Each batch starts from a freshly emptied or freshly filled field, set up outside the timed
// span: only the ticks are timed, by hand, so that no pausing of the timer is measured.
void RegisterTimer(bench::FrameSize size, bool full) {
    const std::string name = "Timer/" + SizeName(size) + (full ? "/full" : "/empty");
    benchmark::RegisterBenchmark(name.c_str(), [size, full](benchmark::State& st) {
        auto setup = std::make_unique<PetalSetup>(size, Pictures::sprites);
        for (auto _ : st) {
            if (full) {
                fallpetal::FillField(setup->state);
            } else {
                fallpetal::ClearField(setup->state);
            }
            const auto start = std::chrono::steady_clock::now();
            for (int tick = 0; tick < kTicksPerBatch; ++tick) fallpetal::Timer(setup->state);
            benchmark::ClobberMemory();
            st.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        st.counters["ticks"] = kTicksPerBatch;
    })->UseManualTime();
}

void RegisterMemcpy(const std::string& name, bench::FrameSize size) {
    benchmark::RegisterBenchmark(name.c_str(), [size](benchmark::State& st) {
        bench::Frame source(size), target(size);
        for (auto _ : st) {
            std::memcpy(target.data(), source.data(), source.bytes());
            benchmark::ClobberMemory();
        }
    });
}

// blits: the variant to draw with; null keeps the one Initialize picked (the host path).
void RegisterDraw(const std::string& name, bench::FrameSize size, Pictures pictures,
                  const fallpetal::BlitKernels* blits) {
    const fallpetal::BlitKernels chosen = blits ? *blits : fallpetal::BlitKernels{};
    benchmark::RegisterBenchmark(name.c_str(), [size, pictures, chosen](benchmark::State& st) {
        auto setup = std::make_unique<PetalSetup>(size, pictures);
        if (chosen.name != nullptr) setup->state.blits = chosen;
        bench::Frame frame(size);
        const DrawRect screen{0, 0, size.width, size.height};
        for (auto _ : st) {
            fallpetal::Draw(setup->state, frame.data(), &screen);
            benchmark::ClobberMemory();
        }
        st.counters["petals"] = fallpetal::CountPetals(setup->state);
    });
    bench::ReportPerItem(name, "petals");
}

void RegisterScreen(const PetalScreen& screen) {
    const std::string size = SizeName(screen.size);
    RegisterTimer(screen.size, false);
    RegisterTimer(screen.size, true);
    // Cases timed by hand carry Google Benchmark's suffix in their results.
    bench::CompareTo("Timer/" + size + "/full/manual_time", "Timer/" + size + "/empty/manual_time",
                     kFullFieldLimit);
    const std::string copy = "memcpy/" + size;
    RegisterMemcpy(copy, screen.size);
    fallpetal::BlitKernels variants[fallpetal::kMaxBlitVariants];
    const int count = fallpetal::AvailableBlits(variants);
    const struct {
        const char* blit;
        Pictures pictures;
    } kinds[] = {{"KeyBlit", Pictures::keyedFiles}, {"AddBlit", Pictures::blackKeyedFiles}};
    for (const auto& kind : kinds) {
        for (int v = 0; v < count; ++v) {
            const std::string name =
                "Draw/" + size + "/PixelPath/" + kind.blit + "/" + variants[v].name;
            RegisterDraw(name, screen.size, kind.pictures, &variants[v]);
            bench::CompareTo(name, copy);
            // The limit holds for the variant Initialize picks: the fastest, last.
            if (v == count - 1) bench::WithinTime(name, screen.drawLimitMs);
        }
    }
    RegisterDraw("Draw/" + size + "/HostSpritePath", screen.size, Pictures::sprites, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    for (const PetalScreen& screen : kScreens) RegisterScreen(screen);
    return bench::RunBenchmarks(argc, argv);
}
