/*
 * Checks the tables behind the film grain: the sum-to-tone mapping read through ToneOf, the 256
 * random entries from BuildGrain, the eight offsets from SetFlicker and the per-frame copy that
 * UpdateFrameGrain makes from the last two. A test builds a state with StateFor, runs one step on
 * it and compares the result with values worked out separately. UpdateFrameGrain reads both grain
 * and flicker, so these are filled before it runs.
 */
#include "grain_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "film_fixture.h"

namespace {

using agedfilm::ToneOf;
using filmtest::StateFor;

TEST(ToneTable, HalvesRoundingUpAndClampsEverySum) {
    auto state = StateFor(640, 480);
    for (int32_t sum = -128; sum <= 639; ++sum) {
        // Adding 1 before halving rounds halves up: sum 3 gives 2, 510 gives 255 and -1 gives 0.
        const double half = std::floor((sum + 1) / 2.0);
        const int32_t expected = half < 0 ? 0 : half > 255 ? 255 : static_cast<int32_t>(half);
        EXPECT_EQ(ToneOf(*state, sum), expected) << sum;
    }
}

TEST(ToneTable, SingleFormExtremes) {
    auto state = StateFor(640, 480);
    EXPECT_EQ(ToneOf(*state, 127 + 2 * 255), 255);  // 127 on white
    EXPECT_EQ(ToneOf(*state, -128 + 2 * 0), 0);     // -128 on black
    for (int32_t c = 0; c <= 255; ++c) {
        EXPECT_EQ(ToneOf(*state, -1 + 2 * c), c);  // -1 leaves a channel as it is
        EXPECT_EQ(ToneOf(*state, 2 * c), c);       // 0 too
    }
}

class Grain : public testing::TestWithParam<int32_t> {};

// Each entry is the low 8 bits of a draw below 4G + 1, minus 2G; 256 draws in all.
TEST_P(Grain, EntriesAreTheDrawsShiftedByTwiceTheStrength) {
    const int32_t g = GetParam();
    auto state = StateFor(640, 480, 99);
    // The same seed gives the same draws in the same order, so entry i must come from draw i.
    auto replay = StateFor(640, 480, 99);
    agedfilm::BuildGrain(*state, g);
    const uint32_t bound = 4u * static_cast<uint32_t>(g) + 1u;
    for (int i = 0; i < 256; ++i) {
        // 64 bits, because twice INT_MIN does not fit in 32.
        const int64_t offset = int64_t{agedfilm::FilmRandom(*replay, bound)} - 2 * int64_t{g};
        // The first % keeps the sign of offset, hence the added 256: offset 128 gives 512 % 256 -
        // 128 = -128, and offset -130 gives 126.
        const int64_t wrapped = ((offset % 256) + 256 + 128) % 256 - 128;
        EXPECT_EQ(state->grain[i], wrapped) << i;
        if (g >= 0 && g <= 63) {
            EXPECT_GE(state->grain[i], -2 * g);
            EXPECT_LE(state->grain[i], 2 * g);
        }
    }
    EXPECT_EQ(state->randomState, filmtest::Advance(99, 256));
}

// 63 is the largest strength whose range, -126 to 126, fits in 8 bits; at 64 an offset of 128
// wraps to -128. For INT_MIN the unsigned bound wraps to 1.
INSTANTIATE_TEST_SUITE_P(Strengths, Grain, testing::Values(0, 8, 63, 64, 100, -1, INT_MIN));

TEST(Flicker, StepsRiseAndFallOverEightFrames) {
    auto state = StateFor(640, 480);
    agedfilm::SetFlicker(*state, 6);
    const int32_t six[8] = {0, 6, 12, 6, 0, -6, -12, -6};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(state->flicker[k], six[k]);
    agedfilm::SetFlicker(*state, INT_MIN);  // 32-bit wrapping: 2A is 0, -A is A
    const int32_t wrapped[8] = {0, INT_MIN, 0, INT_MIN, 0, INT_MIN, 0, INT_MIN};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(state->flicker[k], wrapped[k]);
}

TEST(FrameGrain, EachFrameAddsItsFlickerStepAndFrameEightStartsOver) {
    auto state = StateFor(640, 480);
    // Entries from -10 to 10 plus at most 20 either way stay within 8 bits, so no sum wraps here.
    for (int i = 0; i < 256; ++i) state->grain[i] = static_cast<int8_t>(i % 21 - 10);
    agedfilm::SetFlicker(*state, 10);
    const int32_t bias[9] = {0, 10, 20, 10, 0, -10, -20, -10, 0};
    for (uint32_t frame = 0; frame <= 8; ++frame) {
        agedfilm::UpdateFrameGrain(*state, frame);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(state->frameGrain[i], state->grain[i] + bias[frame]) << frame << " " << i;
        }
    }
}

TEST(FrameGrain, SumsWrapOnEightBits) {
    auto state = StateFor(640, 480);
    state->grain[0] = 100;  // reachable with G = 50
    state->grain[1] = 80;   // the largest with G = 40
    state->grain[2] = -128;
    agedfilm::SetFlicker(*state, 20);
    // Frame 2 adds 2 * 20 = 40, so 100 becomes 140 - 256 = -116. Frame 6 subtracts 40, so -128
    // becomes -168 + 256 = 88.
    agedfilm::UpdateFrameGrain(*state, 2);
    EXPECT_EQ(state->frameGrain[0], -116);
    EXPECT_EQ(state->frameGrain[1], 120);
    EXPECT_EQ(state->frameGrain[2], -88);
    agedfilm::UpdateFrameGrain(*state, 6);
    EXPECT_EQ(state->frameGrain[2], 88);
}

}  // namespace
