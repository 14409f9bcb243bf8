#include "ghost_pass.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

#include "film_fixture.h"

namespace {

using agedfilm::FilmRandom;
using agedfilm::GhostBound;
using filmtest::GuardedScreen;
using filmtest::StateFor;

// A seed from which the pass draws exactly dy, then dx, below `bound`; 0 if none found.
// Seeds are spread over the whole range: neighbouring seeds give related first draws. Not
// every pair follows: below 3, two draws in a row never sum to 2 modulo 3.
uint32_t SeedForOffsets(uint32_t bound, uint32_t dy, uint32_t dx) {
    for (uint32_t n = 1; n < 1000000; ++n) {
        const uint32_t seed = n * 2654435761u;
        auto probe = StateFor(1, 1, seed);
        if (FilmRandom(*probe, bound) == dy && FilmRandom(*probe, bound) == dx) return seed;
    }
    return 0;
}

// clamp(floor(sum / 2 + 1/2), 0, 255): half of the channel, its partner and the grain.
int32_t Blend(int32_t grain, int32_t c, int32_t partner) {
    const double half = std::floor((grain + c + partner + 1) / 2.0);
    return half < 0 ? 0 : half > 255 ? 255 : static_cast<int32_t>(half);
}

struct Screen {
    int32_t width, height;
};

// The picture the pass must leave, computed pixel by pixel from an untouched copy of the
// input: rows below the top dy take their own start index; the top dy rows go on with the
// grain run where the row below them ended.
std::vector<unsigned char> ExpectedPicture(const std::vector<unsigned char>& input, Screen s,
                                           int32_t dx, int32_t dy, const int8_t* frameGrain,
                                           const std::vector<uint32_t>& starts) {
    std::vector<unsigned char> out(input.size());
    const int32_t partneredRows = s.height - dy;
    for (int32_t row = 0; row < s.height; ++row) {
        for (int32_t x = 0; x < s.width; ++x) {
            const bool paired = row < partneredRows && x < s.width - dx;
            const uint32_t grainIndex =
                row < partneredRows
                    ? starts[row] + x
                    : starts[partneredRows - 1] + (row - partneredRows + 1) * s.width + x;
            const int32_t g = frameGrain[grainIndex % 256];
            for (int c = 0; c < 3; ++c) {
                const size_t at = (size_t(row) * s.width + x) * 3 + c;
                const size_t partnerAt = paired ? at + (size_t(dy) * s.width + dx) * 3 : at;
                out[at] = static_cast<unsigned char>(Blend(g, input[at], input[partnerAt]));
            }
        }
    }
    return out;
}

struct OffsetCase {
    Screen screen;
    int32_t level;
    int32_t dx, dy;
    bool zeroGrain;
};

void PrintTo(const OffsetCase& k, std::ostream* os) {
    *os << k.screen.width << " x " << k.screen.height << ", level " << k.level << ", dx " << k.dx
        << ", dy " << k.dy << (k.zeroGrain ? ", no grain" : "");
}

class GhostReference : public testing::TestWithParam<OffsetCase> {};

TEST_P(GhostReference, EveryPixelMatchesTheBlendOfItselfItsPartnerAndTheGrain) {
    const OffsetCase& k = GetParam();
    const uint32_t seed = SeedForOffsets(k.level, k.dy, k.dx);
    ASSERT_NE(seed, 0u);
    auto state = StateFor(k.screen.width, k.screen.height, seed);
    state->ghostLevel = k.level;
    for (int i = 0; i < 256; ++i) {  // every byte value once, -128, -1 and 127 included
        state->frameGrain[i] = k.zeroGrain ? 0 : static_cast<int8_t>(i * 73 + 11);
    }
    GuardedScreen screen(k.screen.width, k.screen.height);
    std::mt19937 fill(7);
    std::vector<unsigned char> input(screen.Size());
    for (unsigned char& byte : input) {
        const uint32_t r = fill() % 10;
        byte = r == 0 ? 0 : r == 1 ? 255 : static_cast<unsigned char>(fill());
    }
    screen.SetPicture(input);

    auto replay = StateFor(1, 1, seed);  // the same draws, taken one by one
    ASSERT_EQ(FilmRandom(*replay, k.level), uint32_t(k.dy));
    ASSERT_EQ(FilmRandom(*replay, k.level), uint32_t(k.dx));
    std::vector<uint32_t> starts;
    for (int32_t row = 0; row < k.screen.height - k.dy; ++row) {
        starts.push_back(FilmRandom(*replay, 256));
    }

    agedfilm::GhostPass(*state, screen.pixels());
    EXPECT_EQ(screen.Picture(),
              ExpectedPicture(input, k.screen, k.dx, k.dy, state->frameGrain, starts));
    EXPECT_TRUE(screen.GuardsIntact());
    EXPECT_EQ(state->randomState, filmtest::Advance(seed, 2 + k.screen.height - k.dy));
}

INSTANTIATE_TEST_SUITE_P(
    SmallScreens, GhostReference,
    testing::Values(OffsetCase{{5, 4}, 3, 2, 1, false}, OffsetCase{{7, 5}, 4, 3, 2, false},
                    OffsetCase{{6, 3}, 3, 1, 2, false}, OffsetCase{{6, 3}, 3, 1, 0, false},
                    OffsetCase{{1, 1}, 1, 0, 0, false}, OffsetCase{{4, 4}, 1, 0, 0, false},
                    OffsetCase{{3, 5}, 4, 3, 3, false},      // dx = W: no pixel has a partner
                    OffsetCase{{4, 3}, 3, 1, 2, true},       // no grain: means of the pairs
                    OffsetCase{{300, 2}, 2, 1, 1, false},    // a row longer than the grain
                    OffsetCase{{100, 6}, 4, 1, 3, false}));  // top rows run on past 256

TEST(GhostPass, LevelOneWithoutGrainLeavesThePictureAsItIs) {
    auto state = StateFor(9, 7, 5);
    state->ghostLevel = 1;
    GuardedScreen screen(9, 7);
    for (size_t n = 0; n < screen.Size(); ++n)
        screen.pixels()[n] = static_cast<unsigned char>(n * 29);
    const auto before = screen.Picture();
    agedfilm::GhostPass(*state, screen.pixels());
    EXPECT_EQ(screen.Picture(), before);
    EXPECT_EQ(state->randomState, filmtest::Advance(5, 7 + 2));  // H + 2 draws
}

struct BoundCase {
    int32_t level, width, height;
    uint32_t bound;
};

TEST(GhostBound, LevelsBeyondTheScreenAreLimitedToWidthPlusOneAndHeight) {
    const BoundCase cases[] = {
        {3, 640, 480, 3},
        {481, 640, 480, 480},
        {1000, 640, 480, 480},
        {1000, 3, 10, 4},
        {5, 10, 3, 3},
        {INT_MAX, 4, 4, 4},
        {0, 640, 480, 1},
        {-7, 640, 480, 1},
        {5, 0, 0, 1},
        {5, 0, 9, 1},
        {5, 9, 1, 1},
        {5, -3, 4, 1},
        {INT_MAX, INT_MAX, INT_MAX, uint32_t(INT_MAX)},
    };
    for (const BoundCase& k : cases) {
        EXPECT_EQ(GhostBound(k.level, k.width, k.height), k.bound)
            << k.level << " on " << k.width << " x " << k.height;
    }
}

// Any level on any small screen, even one without pixels: the offsets stay within dx <= W
// and dy <= H - 1, nothing outside the screen is written, and the draws are 2 + (H - dy).
TEST(GhostPass, StaysOnEverySmallScreenWhateverTheLevel) {
    for (int32_t width = 0; width <= 5; ++width) {
        for (int32_t height = 0; height <= 5; ++height) {
            for (int32_t level : {1, 2, 5, 7, 1000, INT_MAX}) {
                for (uint32_t seed = 1; seed <= 20; ++seed) {
                    auto state = StateFor(width, height, seed);
                    state->ghostLevel = level;
                    for (int i = 0; i < 256; ++i) state->frameGrain[i] = int8_t(i);
                    auto probe = StateFor(width, height, seed);
                    probe->ghostLevel = level;
                    const auto offsets = agedfilm::DrawGhostOffsets(*probe);
                    EXPECT_LE(offsets.dx, width);
                    EXPECT_LE(offsets.dy, std::max(height - 1, 0));
                    GuardedScreen screen(width, height, 200);
                    agedfilm::GhostPass(*state, screen.pixels());
                    EXPECT_TRUE(screen.GuardsIntact());
                    EXPECT_EQ(state->randomState,
                              filmtest::Advance(seed, 2 + std::max(height - offsets.dy, 0)));
                }
            }
        }
    }
}

}  // namespace
