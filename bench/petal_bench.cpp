// fallpetal's tick and paint at 1920 x 1080 and 3840 x 2160: Timer on an empty and on a full
// field (its cost must not grow with the number of petals), and Draw of a full field on each
// drawing path with each blit variant this processor runs (the key blits over mask bits also
// made to read the bits), reported per petal drawn, against a time limit, as a multiple of
// memcpy of the same frame, in GB/s, and, where the frame comes from memory, as a share of the
// memory stream measured in the same run. Then the scaling tables' cases, with the blits
// Initialize picks: a full field from 640 x 360 to 7680 x 4320, fields of 500 to 2000 petals at
// 1920 x 1080, and the sweep: keyed and added fields of 500 petals up to the full field at
// 3840 x 2160 and 7680 x 4320, printed as a curve with each point against the straight line
// between its neighbours.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_host.h"
#include "blit_select.h"
#include "frame.h"
#include "memory_stream.h"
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
// Goal for a full field at 7680 x 4320, the frame far larger than the cache, with the blits
// Initialize picks: this share of the memory stream reading and writing the frame once.
inline constexpr double kStreamGoal = 0.8;
// The sweep's points may lie at most this far above the straight line between their
// neighbours: a step in the cost of a growing field.
inline constexpr double kMostStep = 0.10;
// Draws before the timed ones: the first Draws of a field choose the read-ahead by trying
// each way, as a game's first frames of a new field do. What the choice has learnt is kept
// from one repetition of a case to the next, as a game keeps it from frame to frame, so that
// the repetitions time the field as a game that has drawn it for a while meets it.
inline constexpr int kUntimedDraws = fallpetal::kReadAheadWays * fallpetal::kTrialRun;
inline constexpr int32_t kFullField = -1;  // a petal on every row of every ring

// The scaling tables: full fields from 640 x 360 to 7680 x 4320, and fields of a given count
// at 1920 x 1080 (which holds up to 3336 petals).
inline constexpr bench::FrameSize kScalingScreens[] = {
    {640, 360}, {1280, 720}, {2560, 1440}, {7680, 4320}};
struct CountedField {
    bench::FrameSize size;
    int32_t petals;
};
inline constexpr CountedField kCountedFields[] = {
    {{1920, 1080}, 500}, {{1920, 1080}, 1000}, {{1920, 1080}, 2000}};

// The sweep: fields of these counts, those the screen holds, and its full field (6576 petals at
// 3840 x 2160, 13056 at 7680 x 4320), each frame larger than the cache.
inline constexpr bench::FrameSize kSweepScreens[] = {{3840, 2160}, {7680, 4320}};
inline constexpr int32_t kSweepCounts[] = {500,  1000, 1500, 2000, 3000,  4000,  5000,
                                           6000, 7000, 8000, 9000, 10000, 11000, 12000};

enum class Pictures { sprites, keyedFiles, blackKeyedFiles };

std::string SizeName(bench::FrameSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Keeps `petals` of the full field's petals, spread evenly over the three rings.
void ThinField(fallpetal::PetalState& state, int32_t petals) {
    const int64_t total = int64_t{fallpetal::kLayerCount} * state.ringLength;
    int64_t index = 0;
    for (int32_t k = 0; k < fallpetal::kLayerCount; ++k) {
        fallpetal::PetalCode* ring = fallpetal::LayerRing(state, k);
        for (int32_t slot = 0; slot < state.ringLength; ++slot, ++index) {
            const bool kept = (index + 1) * petals / total != index * petals / total;
            if (!kept) ring[slot] = fallpetal::kEmptySlot;
        }
    }
}

// A field of 32 x 32 petals, eight cells each, falling one row per tick with a new petal on
// every row: the densest field "f" makes, thinned to `petals` unless kFullField.
struct PetalSetup {
    PetalSetup(bench::FrameSize size, Pictures pictures, int32_t petals = kFullField) {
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
        if (petals != kFullField) ThinField(state, petals);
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

// How a key blit with mask bits finds the visible bytes: by the bits, or, where the picture
// allows it (its visible bytes are never 0, as in the benchmark's pictures), by its colour.
enum class KeyBy { picture, mask };

// blits: the variant to draw with; null keeps the one Initialize picked (the host path).
void RegisterDraw(const std::string& name, bench::FrameSize size, Pictures pictures,
                  const fallpetal::BlitKernels* blits, int32_t petals = kFullField,
                  KeyBy keyBy = KeyBy::picture) {
    const fallpetal::BlitKernels chosen = blits ? *blits : fallpetal::BlitKernels{};
    auto learnt = std::make_shared<fallpetal::ReadAheadChoice>();
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) {
        auto setup = std::make_unique<PetalSetup>(size, pictures, petals);
        if (chosen.name != nullptr) setup->state.blits = chosen;
        setup->state.readAheadChoice = *learnt;
        if (keyBy == KeyBy::mask) {
            for (fallpetal::PackedPicture& packed : setup->state.packed) {
                packed.colourShowsVisible = false;
            }
        }
        bench::Frame frame(size);
        const DrawRect screen{0, 0, size.width, size.height};
        for (int n = 0; n < kUntimedDraws; ++n)
            fallpetal::Draw(setup->state, frame.data(), &screen);
        for (auto _ : st) {
            fallpetal::Draw(setup->state, frame.data(), &screen);
            benchmark::ClobberMemory();
        }
        *learnt = setup->state.readAheadChoice;
        st.counters["petals"] = fallpetal::CountPetals(setup->state);
    });
    bench::ReportPerItem(name, "petals");
}

double FrameMovedBytes(bench::FrameSize size) {
    return 2.0 * 3.0 * size.width * size.height;
}

bool FromMemory(bench::FrameSize size) {
    return bench::FrameComesFromMemory(FrameMovedBytes(size) / 2, bench::LastLevelCache());
}

void RegisterStreamOver(size_t bytes) {
    const std::string name = bench::StreamCaseName(bytes);
    benchmark::RegisterBenchmark(name.c_str(), [bytes](benchmark::State& st) {
        auto stream = std::make_unique<bench::MemoryStream>(bytes);
        for (auto _ : st) {
            stream->Pass();
            benchmark::ClobberMemory();
        }
    });
}

// The memory stream, and the stream over twice the cache, measured among the other cases.
void RegisterStreams() {
    const bench::CacheSize cache = bench::LastLevelCache();
    const size_t bytes = bench::StreamBufferBytes(cache);
    const size_t cachedBytes = bench::CachedStreamBufferBytes(cache);
    RegisterStreamOver(bytes);
    RegisterStreamOver(cachedBytes);
    bench::UseStream(bench::StreamCaseName(bytes), 2.0 * static_cast<double>(bytes),
                     bench::StreamAbout(cache));
    bench::UseCachedStream(bench::StreamCaseName(cachedBytes),
                           2.0 * static_cast<double>(cachedBytes), bench::CachedStreamAbout(cache));
}

const struct {
    const char* blit;
    Pictures pictures;
} kBlitKinds[] = {{"KeyBlit", Pictures::keyedFiles}, {"AddBlit", Pictures::blackKeyedFiles}};

// A full field at each further screen size, and fields of each count, with the blits
// Initialize picks.
void RegisterScaling() {
    const fallpetal::BlitKernels picked = fallpetal::SelectBlits();
    for (const bench::FrameSize size : kScalingScreens) {
        const std::string copy = "memcpy/" + SizeName(size);
        RegisterMemcpy(copy, size);
        for (const auto& kind : kBlitKinds) {
            const std::string name =
                "Draw/" + SizeName(size) + "/PixelPath/" + kind.blit + "/" + picked.name;
            RegisterDraw(name, size, kind.pictures, &picked);
            bench::CompareTo(name, copy);
            bench::ShareOfStream(name, copy, FrameMovedBytes(size), FromMemory(size),
                                 FromMemory(size) ? kStreamGoal : 0);
        }
    }
    for (const CountedField& field : kCountedFields) {
        const std::string copy = "memcpy/" + SizeName(field.size);
        const std::string name = "Draw/" + SizeName(field.size) + "/" +
                                 std::to_string(field.petals) + "petals/KeyBlit/" + picked.name;
        RegisterDraw(name, field.size, Pictures::keyedFiles, &picked, field.petals);
        bench::CompareTo(name, copy);
    }
}

// The petals of a full field on that screen, as PetalSetup fills it.
int32_t FullFieldPetals(bench::FrameSize size) {
    PetalSetup setup(size, Pictures::keyedFiles);
    return fallpetal::CountPetals(setup.state);
}

// The sweep's points at each size, each kind: the counts the screen holds, then the full field
// (registered before under its own name, with the scaling cases or the screen's).
void RegisterSweep() {
    const fallpetal::BlitKernels picked = fallpetal::SelectBlits();
    for (const bench::FrameSize size : kSweepScreens) {
        const int32_t full = FullFieldPetals(size);
        for (const auto& kind : kBlitKinds) {
            std::vector<std::string> curve;
            for (const int32_t petals : kSweepCounts) {
                if (petals >= full) break;
                const std::string name = "Draw/" + SizeName(size) + "/" + std::to_string(petals) +
                                         "petals/" + kind.blit + "/" + picked.name;
                RegisterDraw(name, size, kind.pictures, &picked, petals);
                curve.push_back(name);
            }
            curve.push_back("Draw/" + SizeName(size) + "/PixelPath/" + kind.blit + "/" +
                            picked.name);
            bench::ReportCurve("Sweep/" + SizeName(size) + "/" + kind.blit, curve, "petals",
                               kMostStep);
        }
    }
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
    for (const auto& kind : kBlitKinds) {
        for (int v = 0; v < count; ++v) {
            const std::string name =
                "Draw/" + size + "/PixelPath/" + kind.blit + "/" + variants[v].name;
            RegisterDraw(name, screen.size, kind.pictures, &variants[v]);
            bench::CompareTo(name, copy);
            // The limit holds for the variant Initialize picks: the fastest, last.
            const bool picked = v == count - 1;
            if (picked) bench::WithinTime(name, screen.drawLimitMs);
            bench::ShareOfStream(name, copy, FrameMovedBytes(screen.size), FromMemory(screen.size));
        }
    }
    // The key blits over mask bits, made to read them, as for a picture with black in it.
    for (int v = 0; v < count; ++v) {
        if (variants[v].maskedKey == nullptr) continue;
        const std::string name = "Draw/" + size + "/PixelPath/KeyBlitByMask/" + variants[v].name;
        RegisterDraw(name, screen.size, Pictures::keyedFiles, &variants[v], kFullField,
                     KeyBy::mask);
        bench::CompareTo(name, copy);
        bench::ShareOfStream(name, copy, FrameMovedBytes(screen.size), FromMemory(screen.size));
    }
    RegisterDraw("Draw/" + size + "/HostSpritePath", screen.size, Pictures::sprites, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterStreams();
    for (const PetalScreen& screen : kScreens) RegisterScreen(screen);
    RegisterScaling();
    RegisterSweep();
    return bench::RunBenchmarks(argc, argv);
}
