/*
 * Pins down the film's random sequence by exact numbers, then the rules for seeding it and for
 * starting a paint. The step tests fix single transitions, which the seeding tests build on: a
 * search backwards through the generator shows which seeds end in the stuck state zero. The paint
 * tests then set the counters by hand and check whether a paint goes on with the sequence or
 * rewinds it.
 */
#include "film_random.h"

#include <gtest/gtest.h>

#include <set>

#include "film_fixture.h"

namespace {

using agedfilm::FilmRandom;
using agedfilm::NextRandomState;
using filmtest::StateFor;

// The value is the new state modulo the bound: 1 steps to 49727, and 49727 mod 100 is 27.
TEST(FilmRandom, StatedValuesFromStateOne) {
    auto state = StateFor(640, 480, 1);
    EXPECT_EQ(FilmRandom(*state, 100), 27u);
    EXPECT_EQ(state->randomState, 49727u);
    EXPECT_EQ(FilmRandom(*state, 512), 282u);
    EXPECT_EQ(state->randomState, 842557210u);
}

// The step gives -17078 * 100 = -1707800, kept as 4293259496. The remainder is taken unsigned,
// hence 96; a signed one would be 0.
TEST(FilmRandom, NegativeDifferenceKeepsItsTwosComplementForm) {
    auto state = StateFor(640, 480, 3278300);  // q = 100, r = 0
    EXPECT_EQ(FilmRandom(*state, 100), 96u);
    EXPECT_EQ(state->randomState, 4293259496u);
}

TEST(FilmRandom, StateZeroIsAFixedPointAndOneStateLeadsIntoIt) {
    EXPECT_EQ(NextRandomState(0), 0u);
    EXPECT_EQ(agedfilm::kStateBeforeZero, 1630217319u);
    EXPECT_EQ(NextRandomState(agedfilm::kStateBeforeZero), 0u);
    auto state = StateFor(640, 480, 0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(FilmRandom(*state, 7), 0u);
}

TEST(FilmRandom, ABoundOfZeroStillStepsAndYieldsZero) {
    auto state = StateFor(640, 480, 1);
    EXPECT_EQ(FilmRandom(*state, 0), 0u);
    EXPECT_EQ(state->randomState, 49727u);
}

// Every state s = 32783 q + r with NextRandomState(s) == target, found by solving
// 49727 r = target + 17078 q (mod 2^32) for r, for every q.
std::set<uint32_t> StatesLeadingTo(uint32_t target) {
    // 1 is right in the lowest bit, and each round doubles the correct bits, so five rounds reach
    // 32.
    uint32_t inverse = 1;  // 49727 is odd: Newton's iteration gives its inverse mod 2^32
    for (int n = 0; n < 5; ++n) inverse *= 2u - 49727u * inverse;
    EXPECT_EQ(inverse * 49727u, 1u);
    std::set<uint32_t> found;
    for (uint64_t q = 0; q * 32783u <= 0xFFFFFFFFu; ++q) {
        const uint32_t r = inverse * (target + 17078u * static_cast<uint32_t>(q));
        // The last q, 131012, leaves room only for r up to 899, so s is formed in 64 bits and
        // checked against the 32-bit range.
        const uint64_t s = q * 32783u + r;
        if (r < 32783u && s <= 0xFFFFFFFFu) found.insert(static_cast<uint32_t>(s));
    }
    return found;
}

TEST(Seeding, OnlyTheTwoReplacedSeedsEverReachTheFixedPoint) {
    // The second state is q = 49727, r = 17078, where both products are equal and cancel. As no
    // state leads to it, replacing these two seeds is enough.
    EXPECT_EQ(StatesLeadingTo(0), (std::set<uint32_t>{0u, agedfilm::kStateBeforeZero}));
    EXPECT_TRUE(StatesLeadingTo(agedfilm::kStateBeforeZero).empty());
}

TEST(Seeding, BadSeedsAreReplacedByTheFallbackAndOthersKept) {
    EXPECT_EQ(agedfilm::UsableSeed(0), agedfilm::kFallbackSeed);
    EXPECT_EQ(agedfilm::UsableSeed(agedfilm::kStateBeforeZero), agedfilm::kFallbackSeed);
    EXPECT_NE(agedfilm::kFallbackSeed, 0u);
    EXPECT_NE(agedfilm::kFallbackSeed, agedfilm::kStateBeforeZero);
    for (uint32_t seed : {1u, 12345u, agedfilm::kStateBeforeZero + 1, 0xFFFFFFFFu}) {
        EXPECT_EQ(agedfilm::UsableSeed(seed), seed);
    }
}

TEST(Seeding, RandomStateAndReplayPointTakeTheSameSeed) {
    auto state = StateFor(640, 480, 0);
    agedfilm::SeedFilmRandom(*state);
    EXPECT_EQ(state->randomState, state->replayPoint);
    EXPECT_NE(state->randomState, 0u);
    EXPECT_NE(state->randomState, agedfilm::kStateBeforeZero);
}

class StartPaint : public testing::Test {
protected:
    std::unique_ptr<agedfilm::FilmState> state = StateFor(640, 480, 1234);
};

// Five ticks still advance the frame count by one.
TEST_F(StartPaint, TicksBeginANewFrameFromWhereverTheSequenceStands) {
    state->randomState = 777;
    state->ticks = 5;
    agedfilm::StartPaint(*state);
    EXPECT_EQ(state->frameCount, 1u);
    EXPECT_EQ(state->replayPoint, 777u);
    EXPECT_EQ(state->randomState, 777u);
}

TEST_F(StartPaint, NoTicksRewindToThePreviousFrame) {
    state->replayPoint = 555;
    state->randomState = 999;
    agedfilm::StartPaint(*state);
    EXPECT_EQ(state->frameCount, 0u);
    EXPECT_EQ(state->randomState, 555u);
    EXPECT_EQ(state->replayPoint, 555u);
}

TEST_F(StartPaint, EveryDrawCountsEachPaintAsATick) {
    state->everyDraw = -3;
    for (uint32_t paint = 1; paint <= 3; ++paint) {
        state->randomState = 1000 + paint;
        agedfilm::StartPaint(*state);
        // Cleared so that the next paint can count as a new frame only through everyDraw.
        state->ticks = 0;
        EXPECT_EQ(state->frameCount, paint);
        EXPECT_EQ(state->replayPoint, 1000 + paint);
    }
}

TEST_F(StartPaint, FrameCountWraps) {
    state->frameCount = 0xFFFFFFFFu;
    state->ticks = 1;
    agedfilm::StartPaint(*state);
    EXPECT_EQ(state->frameCount, 0u);
}

}  // namespace
