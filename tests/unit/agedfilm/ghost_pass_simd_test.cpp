// The vector ghost passes against the scalar reference: the same bytes and the same draws on
// every input, for every variant this processor runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "fake_host.h"
#include "film_controller.h"
#include "ghost_pass.h"
#include "ghost_pass_select.h"
#include "ghost_span.h"
#include "grain_tables.h"

namespace agedfilm {
namespace {

struct Look {
    int32_t level;
    int32_t grain;
    int32_t flicker;
    uint32_t frameCount;  // picks the flicker step
};

// A frame of random bytes, a third of them pinned at 0 or 255 so that the clamps are hit.
std::vector<unsigned char> RandomFrame(int32_t width, int32_t height, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> frame(3 * static_cast<size_t>(width) * height);
    for (unsigned char& byte : frame) {
        const uint32_t r = random();
        byte = static_cast<unsigned char>(r % 6 == 0 ? 0 : r % 6 == 1 ? 255 : r >> 24);
    }
    return frame;
}

FilmState PreparedState(int32_t width, int32_t height, const Look& look, uint32_t seed) {
    FilmState state{};
    state.screenWidth = width;
    state.screenHeight = height;
    state.rowStride = 3 * width;
    state.randomState = seed;
    BuildToneTable(state);
    BuildGrain(state, look.grain);
    SetFlicker(state, look.flicker);
    UpdateFrameGrain(state, look.frameCount);
    state.ghostLevel = look.level;
    return state;
}

std::vector<GhostPassVariant> VectorVariants() {
    GhostPassVariant variants[kMaxGhostPassVariants];
    const int count = AvailableGhostPasses(variants);
    return std::vector<GhostPassVariant>(variants + 1, variants + count);
}

// Runs the reference and every vector pass on the same frame and state; they must agree on
// every byte and leave the generator in the same state.
void ExpectSameAsReference(int32_t width, int32_t height, const Look& look, uint32_t seed) {
    SCOPED_TRACE(testing::Message() << width << "x" << height << " level " << look.level
                                    << " grain " << look.grain << " flicker " << look.flicker
                                    << " frame " << look.frameCount << " seed " << seed);
    const FilmState start = PreparedState(width, height, look, seed);
    const std::vector<unsigned char> original = RandomFrame(width, height, seed);
    FilmState reference = start;
    std::vector<unsigned char> expected = original;
    GhostPass(reference, expected.data());
    for (const GhostPassVariant& variant : VectorVariants()) {
        SCOPED_TRACE(variant.name);
        FilmState state = start;
        std::vector<unsigned char> frame = original;
        variant.pass(state, frame.data());
        ASSERT_EQ(frame, expected);
        ASSERT_EQ(state.randomState, reference.randomState);
    }
}

TEST(GhostPassSimd, ThisProcessorHasAtLeastTheSse2Pass) {
    EXPECT_FALSE(VectorVariants().empty());
}

// Whether this build holds the AVX2 and AVX-512 passes (the x86 builds do, WebAssembly does
// not).
constexpr bool kBuildHasAvxPasses = FX_BUILDS_AVX_PASSES;

// The selection by the features a processor reports, on any machine: each pass only where
// what it needs is reported, AVX alone never taken for AVX2, AVX2 alone never for AVX-512.
TEST(GhostPassSelect, EachPassIsListedOnlyWhereTheFeaturesItNeedsAreThere) {
    const struct {
        const char* what;
        fx::CpuFeatures cpu;
        std::vector<std::string> listed;  // as an x86 build lists them
    } cases[] = {
        {"no vector unit", {false, false, false, false}, {"scalar"}},
        {"SSE2", {true, false, false, false}, {"scalar", "sse2"}},
        {"AVX without AVX2", {true, true, false, false}, {"scalar", "sse2"}},
        {"AVX2 without AVX-512", {true, true, true, false}, {"scalar", "sse2", "avx2"}},
        {"AVX-512", {true, true, true, true}, {"scalar", "sse2", "avx2", "avx512"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected = c.listed;
        if (!kBuildHasAvxPasses) {
            std::erase_if(expected,
                          [](const std::string& name) { return name.starts_with("avx"); });
        }
        GhostPassVariant variants[kMaxGhostPassVariants];
        const int count = AvailableGhostPasses(c.cpu, variants);
        std::vector<std::string> names;
        for (int v = 0; v < count; ++v) names.push_back(variants[v].name);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(SelectGhostPass(c.cpu), variants[count - 1].pass) << "the fastest is chosen";
        EXPECT_EQ(variants[0].pass, GhostPass);
        EXPECT_EQ(variants[0].span, nullptr);
    }
}

// The pass chosen for each set of features this processor can stand in for (the scalar, the
// SSE2, the AVX2 and the AVX-512 ones on a processor with AVX-512), each through Draw: the
// reference's frames.
TEST(GhostPassSelect, DrawWithThePassChosenForEachProcessorGivesTheReferencesFrames) {
    const fx::CpuFeatures real = fx::ProcessorFeatures();
    const fx::CpuFeatures standIns[] = {{},
                                        {real.sse2, false, false, false},
                                        {real.sse2, real.avx, false, false},
                                        {real.sse2, real.avx, real.avx2, false},
                                        real};
    for (const fx::CpuFeatures& cpu : standIns) {
        fakehost::ResetHost();
        fakehost::Host().screenWidth = 67;
        fakehost::Host().screenHeight = 29;
        FilmState state{};
        Initialize(state, "1");
        char command[] = "s 7,30,12,0,0,0";
        Message(state, command);
        FilmState reference = state;
        reference.ghostPass = GhostPass;
        state.ghostPass = SelectGhostPass(cpu);
        std::vector<unsigned char> frame = RandomFrame(67, 29, 11);
        std::vector<unsigned char> expected = frame;
        for (int paint = 0; paint < 6; ++paint) {
            Draw(state, frame.data());
            Draw(reference, expected.data());
            ASSERT_EQ(frame, expected) << "paint " << paint;
        }
    }
}

// Odd sizes put the right dx columns and the vector tails everywhere in a row; levels run from
// no offset past the largest one the screen allows, where the offsets are limited.
TEST(GhostPassSimd, EveryLevelOnOddScreenSizes) {
    const int32_t widths[] = {1, 2, 3, 5, 17, 33, 257};
    const int32_t heights[] = {1, 2, 3, 5, 17, 33};
    const int32_t grains[] = {8, 0, 63, 100, -1};
    uint32_t seed = 1;
    for (const int32_t width : widths) {
        for (const int32_t height : heights) {
            const int32_t limit = std::min(width + 1, height);
            std::vector<int32_t> levels;
            for (int32_t level = 1; level <= limit + 2; ++level) levels.push_back(level);
            levels.push_back(1000);
            levels.push_back(INT32_MAX);
            for (const int32_t level : levels) {
                const Look look{level, grains[seed % 5], 6, seed % 8};
                ExpectSameAsReference(width, height, look, seed++);
            }
        }
    }
}

// Grain strengths across the wrapping range (entries folding over, any byte for negative G),
// flicker amplitudes that wrap, and all eight flicker steps.
TEST(GhostPassSimd, EveryGrainStrengthAndFlickerStep) {
    const int32_t grains[] = {0,   1,   8,    40, 50, 63,  64,        100,
                              127, 128, 1000, -1, -2, -64, INT32_MAX, INT32_MIN};
    const int32_t flickers[] = {0, 10, 20, 64, 127, 128, 300, -1, -100};
    uint32_t seed = 7;
    for (const int32_t grain : grains) {
        for (const int32_t flicker : flickers) {
            for (uint32_t frame = 0; frame < 8; ++frame) {
                ExpectSameAsReference(
                    61, 9, Look{3 + static_cast<int32_t>(frame), grain, flicker, frame}, seed++);
            }
        }
    }
}

// Rows longer than 256 pixels take the grain run round more than once, and the top rows
// continue it across row ends; several seeds give different offsets.
TEST(GhostPassSimd, WideScreensAndTheUnbrokenTopRows) {
    const struct {
        int32_t width, height, level;
    } cases[] = {{640, 48, 8}, {1920, 20, 8}, {1023, 31, 31}, {300, 257, 257}, {1920, 1080, 3}};
    uint32_t seed = 99;
    for (const auto& c : cases) {
        for (int run = 0; run < 3; ++run, ++seed) {
            ExpectSameAsReference(c.width, c.height, Look{c.level, -1, 20, seed % 8}, seed);
        }
    }
}

// The grain run is read aligned wherever the state record lies: here at every place mod 32
// that a record of its alignment can take.
TEST(GhostPassSimd, AnyPlaceOfTheStateRecord) {
    const Look look{5, -1, 20, 3};
    const FilmState start = PreparedState(97, 13, look, 4242);
    const std::vector<unsigned char> original = RandomFrame(97, 13, 4242);
    FilmState reference = start;
    std::vector<unsigned char> expected = original;
    GhostPass(reference, expected.data());
    alignas(
        kGrainRunAlignments) static unsigned char storage[sizeof(FilmState) + kGrainRunAlignments];
    for (const GhostPassVariant& variant : VectorVariants()) {
        for (size_t place = 0; place < kGrainRunAlignments; place += alignof(FilmState)) {
            SCOPED_TRACE(testing::Message() << variant.name << " at " << place);
            FilmState* state = new (storage + place) FilmState(start);
            std::vector<unsigned char> frame = original;
            variant.pass(*state, frame.data());
            ASSERT_EQ(frame, expected);
        }
    }
}

// The grain run as the vector passes lay it out, for one grain value per byte.
uint8_t InvertedGrain(int32_t g) {
    return static_cast<uint8_t>(127 - g);
}

// A grain run of one period: byte k's grain value (k x step mod 256, less 128, so that
// neighbouring bytes differ) and that value as a pass lays it out.
struct GrainRun {
    alignas(64) uint8_t laidOut[kGrainSpanPeriod];
    int32_t grainOf[kGrainSpanPeriod];
};

GrainRun MakeGrainRun(size_t step, uint8_t (*layout)(int32_t)) {
    GrainRun run{};
    for (size_t k = 0; k < kGrainSpanPeriod; ++k) {
        run.grainOf[k] = static_cast<int32_t>((k * step) % 256) - 128;
        run.laidOut[k] = layout(run.grainOf[k]);
    }
    return run;
}

// The kernels alone on every grain value, pixel value and partner value, and on every grain
// value and pixel value for a pixel that is its own partner: the formula in ghost_span.h is
// exact on all of them.
TEST(GhostPassSimd, KernelsMatchTheToneTableOnEveryInput) {
    FilmState tones{};
    BuildToneTable(tones);
    constexpr size_t kPairs = 256 * 256;
    alignas(64) static uint8_t grain[kPairs];
    for (const GhostPassVariant& variant : VectorVariants()) {
        SCOPED_TRACE(variant.name);
        for (int32_t g = -128; g < 128; ++g) {
            std::fill(std::begin(grain), std::end(grain), InvertedGrain(g));
            std::vector<unsigned char> bytes(2 * kPairs);
            for (size_t k = 0; k < kPairs; ++k) {
                bytes[k] = static_cast<unsigned char>(k >> 8);
                bytes[kPairs + k] = static_cast<unsigned char>(k);
            }
            ASSERT_EQ(variant.span(bytes.data(), kPairs, kPairs, grain), kPairs);
            for (size_t k = 0; k < kPairs; ++k) {
                const int32_t sum =
                    g + static_cast<int32_t>(k >> 8) + static_cast<int32_t>(k & 255);
                ASSERT_EQ(bytes[k], ToneOf(tones, sum)) << "g " << g << " pair " << k;
            }
            std::vector<unsigned char> alone(256);
            for (size_t c = 0; c < alone.size(); ++c) alone[c] = static_cast<unsigned char>(c);
            ASSERT_EQ(variant.span(alone.data(), 0, alone.size(), grain), alone.size());
            for (int32_t c = 0; c < 256; ++c) {
                ASSERT_EQ(alone[c], ToneOf(tones, g + 2 * c)) << "g " << g << " alone " << c;
            }
        }
    }
}

// A kernel rewrites its span up to fewer than 8 bytes before the end (AVX-512: up to the end),
// exactly the bytes it answers, and nothing past them.
void ExpectDoneWithin(size_t done, size_t bytes) {
    EXPECT_LE(done, bytes);
    EXPECT_GE(done, bytes / 8 * 8);
}

// A span longer than the grain period takes byte k's grain from position k mod 768: lengths
// around one and two periods, with a partner near and far.
TEST(GhostPassSimd, KernelsTakeTheGrainRoundEveryPeriod) {
    FilmState tones{};
    BuildToneTable(tones);
    static const GrainRun grain = MakeGrainRun(37, InvertedGrain);
    std::mt19937 random(17);
    for (const GhostPassVariant& variant : VectorVariants()) {
        for (const size_t bytes :
             {1,  7,   8,   9,   15,  17,  23,  31,   33,   47,   63,   64,
              65, 127, 129, 767, 768, 769, 831, 1535, 1536, 1600, 2311, 5760}) {
            for (const ptrdiff_t partner : {0, 3, 5763}) {
                SCOPED_TRACE(testing::Message()
                             << variant.name << " " << bytes << " bytes, partner " << partner);
                std::vector<unsigned char> pixels(bytes + partner);
                for (unsigned char& byte : pixels) byte = static_cast<unsigned char>(random());
                const std::vector<unsigned char> original = pixels;
                const size_t done = variant.span(pixels.data(), partner, bytes, grain.laidOut);
                ExpectDoneWithin(done, bytes);
                for (size_t k = 0; k < done; ++k) {
                    const int32_t g = grain.grainOf[k % kGrainSpanPeriod];
                    const int32_t sum = g + original[k] + original[k + partner];
                    ASSERT_EQ(pixels[k], ToneOf(tones, sum)) << k;
                }
                for (size_t k = done; k < pixels.size(); ++k) ASSERT_EQ(pixels[k], original[k]);
            }
        }
    }
}

// A kernel rewrites its span up to fewer than 8 bytes before the end (or to the end), and
// nothing past it: spans of every length up to two 64-byte vectors and a half, alone and with
// a partner.
TEST(GhostPassSimd, KernelsStayInsideTheirSpan) {
    alignas(64) uint8_t grain[160];
    std::fill(std::begin(grain), std::end(grain), InvertedGrain(11));  // 100 + 100 + 11 -> 106
    for (const GhostPassVariant& variant : VectorVariants()) {
        SCOPED_TRACE(variant.name);
        for (size_t bytes = 0; bytes <= 150; ++bytes) {
            std::vector<unsigned char> pixels(160, 100);
            const size_t done = variant.span(pixels.data(), bytes % 2 == 0 ? 0 : 3, bytes, grain);
            ExpectDoneWithin(done, bytes);
            for (size_t k = 0; k < pixels.size(); ++k) {
                ASSERT_EQ(pixels[k], k < done ? 106 : 100) << "byte " << k << " of " << bytes;
            }
        }
    }
}

// The kernels for pixels that are their own partner, reading the grain laid out as selfGrain.
struct SelfSpanVariant {
    const char* name;
    GhostSelfSpan span;
};

constexpr SelfSpanVariant kSelfSpans[] = {{"sse2", GhostSelfSpanSse2}};

uint8_t SelfGrain(int32_t g) {
    return static_cast<uint8_t>(-((g + 1) >> 1));
}

// Every grain value on every pixel value: tones[g + 2c].
TEST(GhostSelfSpan, MatchesTheToneTableOnEveryInput) {
    FilmState tones{};
    BuildToneTable(tones);
    alignas(16) uint8_t grain[256];
    for (const SelfSpanVariant& variant : kSelfSpans) {
        SCOPED_TRACE(variant.name);
        for (int32_t g = -128; g < 128; ++g) {
            std::fill(std::begin(grain), std::end(grain), SelfGrain(g));
            unsigned char pixels[256];
            for (int32_t c = 0; c < 256; ++c) pixels[c] = static_cast<unsigned char>(c);
            ASSERT_EQ(variant.span(pixels, 256, grain), 256u);
            for (int32_t c = 0; c < 256; ++c) {
                ASSERT_EQ(pixels[c], ToneOf(tones, g + 2 * c)) << "g " << g << " c " << c;
            }
        }
    }
}

// Byte k takes the grain at k mod 768, the span is done to fewer than 8 bytes before its end,
// and nothing past what it answers is written: lengths from none to past two periods.
TEST(GhostSelfSpan, TakesTheGrainRoundEveryPeriodAndStaysInsideItsSpan) {
    FilmState tones{};
    BuildToneTable(tones);
    static const GrainRun grain = MakeGrainRun(53, SelfGrain);
    std::vector<size_t> lengths;
    for (size_t bytes = 0; bytes <= 150; ++bytes) lengths.push_back(bytes);
    for (const size_t bytes : {767, 768, 769, 831, 1535, 1536, 1600, 2311, 5760}) {
        lengths.push_back(bytes);
    }
    std::mt19937 random(23);
    for (const SelfSpanVariant& variant : kSelfSpans) {
        for (const size_t bytes : lengths) {
            SCOPED_TRACE(testing::Message() << variant.name << " " << bytes << " bytes");
            std::vector<unsigned char> pixels(bytes + 16);
            for (unsigned char& byte : pixels) byte = static_cast<unsigned char>(random());
            const std::vector<unsigned char> original = pixels;
            const size_t done = variant.span(pixels.data(), bytes, grain.laidOut);
            ExpectDoneWithin(done, bytes);
            for (size_t k = 0; k < done; ++k) {
                const int32_t sum = grain.grainOf[k % kGrainSpanPeriod] + 2 * original[k];
                ASSERT_EQ(pixels[k], ToneOf(tones, sum)) << k;
            }
            for (size_t k = done; k < pixels.size(); ++k) ASSERT_EQ(pixels[k], original[k]);
        }
    }
}

// Initialize keeps the fastest pass, and a paint through it gives the reference's picture.
TEST(GhostPassSimd, InitializeSelectsTheFastestPassAndDrawUsesIt) {
    fakehost::ResetHost();
    fakehost::Host().screenWidth = 123;
    fakehost::Host().screenHeight = 45;
    FilmState state{};
    Initialize(state, "1");
    GhostPassVariant variants[kMaxGhostPassVariants];
    const int count = AvailableGhostPasses(variants);
    EXPECT_EQ(state.ghostPass, variants[count - 1].pass);

    char command[] = "s 5,30,12,0,0,0";
    Message(state, command);
    FilmState reference = state;
    reference.ghostPass = GhostPass;
    std::vector<unsigned char> frame = RandomFrame(123, 45, 5);
    std::vector<unsigned char> expected = frame;
    for (int paint = 0; paint < 10; ++paint) {
        Draw(state, frame.data());
        Draw(reference, expected.data());
        ASSERT_EQ(frame, expected) << "paint " << paint;
    }
}

}  // namespace
}  // namespace agedfilm
