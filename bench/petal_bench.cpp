// fallpetal's tick and paint: Timer on an empty and on a full field (its cost must not grow
// with the number of petals), and Draw of a full field at 1920 x 1080 on each drawing path,
// reported per petal drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_host.h"
#include "frame.h"
#include "mt19937.h"
#include "petal_controller.h"
#include "petal_drawing.h"
#include "petal_field.h"
#include "ratio_report.h"

namespace {

inline constexpr bench::FrameSize kScreen{1920, 1080};
inline constexpr int kTicksPerBatch = 128;
inline constexpr double kFullFieldLimit = 1.2;  // full-field Timer, x the empty field's

enum class Pictures { sprites, keyedFiles, blackKeyedFiles };

// A field of 32 x 32 petals, eight cells each, falling one row per tick with a new petal on
// every row: the densest field "f" makes.
struct PetalSetup {
    explicit PetalSetup(Pictures pictures) {
        benchhost::Host().screenWidth = kScreen.width;
        benchhost::Host().screenHeight = kScreen.height;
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

// Each batch starts from a freshly emptied or freshly filled field, set up untimed.
void RegisterTimer(const std::string& name, bool full) {
    benchmark::RegisterBenchmark(name.c_str(), [full](benchmark::State& st) {
        auto setup = std::make_unique<PetalSetup>(Pictures::sprites);
        for (auto _ : st) {
            st.PauseTiming();
            if (full) {
                fallpetal::FillField(setup->state);
            } else {
                fallpetal::ClearField(setup->state);
            }
            st.ResumeTiming();
            for (int tick = 0; tick < kTicksPerBatch; ++tick) fallpetal::Timer(setup->state);
            benchmark::ClobberMemory();
        }
        st.counters["ticks"] = kTicksPerBatch;
    });
}

void RegisterDraw(const std::string& name, Pictures pictures) {
    benchmark::RegisterBenchmark(name.c_str(), [pictures](benchmark::State& st) {
        auto setup = std::make_unique<PetalSetup>(pictures);
        bench::Frame frame(kScreen);
        const DrawRect screen{0, 0, kScreen.width, kScreen.height};
        for (auto _ : st) {
            fallpetal::Draw(setup->state, frame.data(), &screen);
            benchmark::ClobberMemory();
        }
        st.counters["petals"] = fallpetal::CountPetals(setup->state);
    });
    bench::ReportPerItem(name, "petals");
}

}  // namespace

int main(int argc, char** argv) {
    RegisterTimer("Timer/empty", false);
    RegisterTimer("Timer/full", true);
    bench::CompareTo("Timer/full", "Timer/empty", kFullFieldLimit);
    RegisterDraw("Draw/1920x1080/PixelPath/KeyBlit", Pictures::keyedFiles);
    RegisterDraw("Draw/1920x1080/PixelPath/AddBlit", Pictures::blackKeyedFiles);
    RegisterDraw("Draw/1920x1080/HostSpritePath", Pictures::sprites);
    return bench::RunBenchmarks(argc, argv);
}
