/*
 * Exercises the field of falling petals: the sizing and release of its ring storage, the tick that
 * moves it, spawning, filling, clearing and counting, and the wrapping arithmetic on its own.
 * Tests of a live field call Live for a ring with identical layers, change a few fields of the
 * shared state directly, run ticks through AdvanceField or Timer, and read back heads, drifts,
 * countdowns and slots. Loops over several settings give the ring back at the end of each round,
 * before the next one is allocated. The generator gets a known seed, so spawned petals can be
 * predicted.
 */
#include "petal_field.h"

#include <random>
#include <vector>

#include "petal_fixture.h"

namespace fallpetal {
namespace {

// The fixture's state starts zeroed and no picture is loaded here, so maxWidth and maxHeight stay
// 0 unless a test sets them. That is why Live's arguments become the wrap width and the ring
// length exactly, with nothing added for a picture.
class Field : public testing::PetalTest {
protected:
    // A live ring of the given geometry, every layer with the given settings.
    void Live(int32_t wrapWidth, int32_t ringLength, int32_t interval = 1000, int32_t speed = 1,
              int32_t wind = 0) {
        // AllocateRing reads the geometry from the state, so both sizes must be set before it
        // runs.
        state.screenWidth = wrapWidth;
        state.screenHeight = ringLength;
        AllocateRing(state);
        // A fatal assertion returns from Live only; the test that called it carries on.
        ASSERT_NE(state.ring, nullptr);
        for (PetalLayer& layer : state.layers) {
            layer.interval = interval;
            layer.speed = speed;
            layer.wind = wind;
            // The countdown starts at a full interval, so with the default of 1000 a test of a few
            // ticks sees no spawn disturb the slots it set.
            layer.countdown = interval;
            layer.driftX = 0;
        }
        // Reseeding on each call makes the draws after it independent of earlier rounds in the
        // same test.
        Seed(state.random, 5489);
    }
    // The pointer goes into the state's own block: indices run from 0 to ringLength - 1, and it
    // must not be kept across ReleaseRing.
    PetalCode* Ring(int32_t k) { return LayerRing(state, k); }
    // Counts a single layer by scanning its slots, where CountPetals gives the sum over the
    // layers.
    int32_t Petals(int32_t k) {
        int32_t count = 0;
        for (int32_t i = 0; i < state.ringLength; ++i) count += Ring(k)[i] != kEmptySlot;
        return count;
    }
};

// Timer answers 1 when a tick ran and 0 when it had nothing to do. The one tick that runs takes
// the phase from 0 to 0 - 5, which wraps to 355, and moves the head by the speed of 1.
TEST_F(Field, TimerDoesNothingWithoutARingOrWhilePaused) {
    EXPECT_EQ(Timer(state), 0);
    Live(100, 50);
    state.spin = 5;
    state.paused = 1;
    EXPECT_EQ(Timer(state), 0);
    EXPECT_EQ(state.phase, 0);
    EXPECT_EQ(state.layers[0].head, 0);
    state.paused = 0;
    EXPECT_EQ(Timer(state), 1);
    EXPECT_EQ(state.phase, 355);
    EXPECT_EQ(state.layers[0].head, 1);
}

// Each tick subtracts the wind and wraps the result into 0 to 99. A wind of 250 is more than two
// widths: 0 - 250 wraps to 50, 50 - 250 to 0, then 50 again, so a single correction by one width
// would not be enough.
TEST_F(Field, DriftWrapsWithinTheWrapWidth) {
    struct Case {
        int32_t wind;
        std::vector<int32_t> drift;
    };
    const Case cases[] = {
        {3, {97, 94, 91}}, {-3, {3, 6, 9}}, {250, {50, 0, 50}}, {-250, {50, 0, 50}}};
    for (const Case& c : cases) {
        Live(100, 10, 1000, 1, c.wind);
        for (int32_t expected : c.drift) {
            AdvanceField(state);
            EXPECT_EQ(state.layers[0].driftX, expected) << "wind " << c.wind;
        }
        ReleaseRing(state);
    }
}

// The phase loses the spin on each tick, modulo 360, so a spin of 370 acts like 10. INT32_MIN
// cannot be negated in 32 bits; the expected 128, 256 and 384 - 360 = 24 come out only if the step
// is computed without that overflow.
TEST_F(Field, PhaseTurnsAgainstTheSpinForAnySpin) {
    struct Case {
        int32_t spin;
        std::vector<int32_t> phase;
    };
    const Case cases[] = {{-10, {10, 20, 30}},
                          {370, {350, 340, 330}},
                          {10, {350, 340, 330}},
                          {INT32_MIN, {128, 256, 24}}};  // 2^31 mod 360 = 128
    for (const Case& c : cases) {
        Live(100, 10);
        state.spin = c.spin;
        for (int32_t expected : c.phase) {
            AdvanceField(state);
            EXPECT_EQ(state.phase, expected) << "spin " << c.spin;
        }
        ReleaseRing(state);
    }
}

TEST_F(Field, TheHeadEmptiesTheSlotsItPassesAcrossTheWrap) {
    Live(100, 20, 1000, 3);
    const int32_t length = state.ringLength;
    // Any value other than kEmptySlot counts as a petal, so filling the ring shows exactly which
    // slots the head cleared.
    for (int32_t i = 0; i < length; ++i) Ring(0)[i] = 7;
    // From slot 18 of 20 a speed of 3 passes 19, 0 and 1 and stops on 1. The slot it left, 18,
    // keeps its petal, while the slot it lands on is emptied.
    state.layers[0].head = length - 2;
    AdvanceField(state);
    EXPECT_EQ(state.layers[0].head, 1);
    for (int32_t i = 0; i < length; ++i) {
        const bool passed = i == length - 1 || i == 0 || i == 1;
        EXPECT_EQ(Ring(0)[i] == kEmptySlot, passed) << "slot " << i;
    }
}

// With an interval of 1 every layer spawns on this tick. The spawn has to follow the emptying, or
// the head's sweep over the whole ring would wipe out the new petal; speeds of 20, 21 and 1000
// also check that passing a slot more than once does no harm.
TEST_F(Field, ASpeedOfTheRingLengthOrMoreEmptiesEverySlotButTheNewPetal) {
    for (const int32_t speed : {20, 21, 1000}) {
        Live(100, 20, 1, speed);
        for (int32_t k = 0; k < kLayerCount; ++k) {
            for (int32_t i = 0; i < state.ringLength; ++i) Ring(k)[i] = 7;
        }
        AdvanceField(state);
        for (int32_t k = 0; k < kLayerCount; ++k) {
            EXPECT_EQ(Petals(k), 1) << "speed " << speed;
            EXPECT_NE(Ring(k)[state.layers[k].head], kEmptySlot);
        }
        ReleaseRing(state);
    }
}

TEST_F(Field, SpawnsDrawTheAngleFirstThenThePosition) {
    Live(672, 50, 1, 1);
    // The standard generator with the same seed must yield the same sequence as the state's own.
    // The layers draw from that one sequence in index order, two numbers each, so changing the
    // order of draws or of layers breaks the match.
    std::mt19937 reference(5489);
    AdvanceField(state);
    for (int32_t k = 0; k < kLayerCount; ++k) {
        const uint32_t angle = (reference() >> 1) % 360;
        const uint32_t x = (reference() >> 1) % 672;
        // A slot packs the angle above the low 16 bits and x within them: angle 2 at x 5 is 2 *
        // 65536 + 5 = 131077.
        EXPECT_EQ(Ring(k)[state.layers[k].head], angle * 65536 + x) << "layer " << k;
    }
}

TEST_F(Field, AnIntervalOfFourSpawnsOnEveryFourthTick) {
    Live(100, 200, 4, 1);
    // A countdown of 0 is already due, so the first tick spawns and reloads it to 4; four more
    // ticks bring it to the next spawn, on tick 5.
    state.layers[0].countdown = 0;
    std::vector<int32_t> spawnTicks;
    for (int32_t tick = 1; tick <= 12; ++tick) {
        const int32_t before = Petals(0);
        AdvanceField(state);
        if (Petals(0) > before) spawnTicks.push_back(tick);
    }
    EXPECT_EQ(spawnTicks, (std::vector<int32_t>{1, 5, 9}));
}

// While halted the countdown keeps falling but no petal appears. The spawn after the halt sets the
// countdown to the interval instead of adding to it, so ten idle ticks do not lead to a burst of
// petals making up for lost time.
TEST_F(Field, AHaltLetsTheCountdownRunOutSoTheFirstTickAfterItSpawns) {
    Live(100, 200, 4, 1);
    state.halted = 1;
    for (int32_t tick = 0; tick < 10; ++tick) AdvanceField(state);
    EXPECT_EQ(Petals(0), 0);
    EXPECT_LT(state.layers[0].countdown, 0);
    state.halted = 0;
    AdvanceField(state);
    EXPECT_EQ(Petals(0), 1);
    EXPECT_EQ(state.layers[0].countdown, 4);
}

// The countdown stops at INT32_MIN: the first tick reaches it and the second leaves it there. One
// step further would overflow, and a value wrapped to a large positive one would hold back the
// spawn that is due after the halt.
TEST_F(Field, AHaltOfAnyLengthKeepsTheCountdownRunOut) {
    Live(100, 200, 4, 1);
    state.halted = 1;
    state.layers[0].countdown = INT32_MIN + 1;
    AdvanceField(state);
    AdvanceField(state);
    EXPECT_EQ(state.layers[0].countdown, INT32_MIN);
    state.halted = 0;
    AdvanceField(state);
    EXPECT_EQ(Petals(0), 1);
}

// The spacing is interval times speed, 5 * 2 = 10 slots. Counting back from the end of a ring of
// 47 gives 37, 27, 17 and 7; the next would be -3, so each layer gets four petals and the three
// layers twelve.
TEST_F(Field, FillSpreadsPetalsAtTheSpacingOfASteadyFall) {
    Live(100, 47, 5, 2);
    state.phase = 123;
    FillField(state);
    EXPECT_EQ(state.phase, 0);
    for (int32_t k = 0; k < kLayerCount; ++k) {
        EXPECT_EQ(state.layers[k].head, 0);
        EXPECT_EQ(state.layers[k].countdown, 0);
        std::vector<int32_t> filled;
        for (int32_t i = 0; i < 47; ++i) {
            if (Ring(k)[i] != kEmptySlot) filled.push_back(i);
        }
        EXPECT_EQ(filled, (std::vector<int32_t>{7, 17, 27, 37}));
    }
    EXPECT_EQ(CountPetals(state), 12);
}

TEST_F(Field, FillCountsTheRingLengthDividedByEachLayersSpacing) {
    struct Case {
        int32_t interval, speed;
        int32_t perLayer;
    };
    // Zero factors count as 1, so {0, 0} fills all 47 slots. A spacing of 48 exceeds the ring and
    // leaves it empty. The last product needs 64 bits: cut to 32 it would be 1 and fill the ring
    // instead of leaving it empty.
    const Case cases[] = {{1, 1, 47}, {0, 0, 47}, {47, 1, 1},
                          {48, 1, 0}, {3, 5, 3},  {INT32_MAX, INT32_MAX, 0}};
    for (const Case& c : cases) {
        Live(100, 47, c.interval, c.speed);
        FillField(state);
        EXPECT_EQ(CountPetals(state), 3 * c.perLayer) << c.interval << " x " << c.speed;
        ReleaseRing(state);
    }
    // Layers with their own spacings: the sum of ringLength div n.
    Live(100, 47);
    const int32_t spacing[] = {1, 2, 10};
    for (int32_t k = 0; k < kLayerCount; ++k) {
        state.layers[k].interval = spacing[k];
        state.layers[k].speed = 1;
    }
    FillField(state);
    EXPECT_EQ(CountPetals(state), 47 + 23 + 4);
}

// Nine ticks with a wind of 5 leave a drift of 55, and the head and slots are no longer at their
// starting values, so the test can tell what is reset from what is kept. The phase is set by hand
// because a spin of 0 never moves it.
TEST_F(Field, ClearEmptiesTheRingsAndKeepsDriftSettingsAndFlags) {
    state.phase = 77;
    ClearField(state);
    EXPECT_EQ(state.phase, 77) << "no ring: nothing happens";
    Live(100, 30, 3, 2, 5);
    for (int32_t tick = 0; tick < 9; ++tick) AdvanceField(state);
    state.phase = 40;
    state.halted = 1;
    const int32_t drift = state.layers[1].driftX;
    ClearField(state);
    EXPECT_EQ(CountPetals(state), 0);
    EXPECT_EQ(state.phase, 0);
    EXPECT_EQ(state.layers[1].driftX, drift);
    EXPECT_EQ(state.layers[1].head, 0);
    EXPECT_EQ(state.layers[1].countdown, 0);
    EXPECT_EQ(state.layers[1].interval, 3);
    EXPECT_EQ(state.halted, 1);
}

TEST_F(Field, WithoutARingNothingIsCountedFilledOrReleased) {
    FillField(state);
    EXPECT_EQ(CountPetals(state), 0);
    EXPECT_EQ(ReleaseRing(state), 0);
}

// The release clears the ring pointer, which is what makes a second call find nothing and answer
// 0.
TEST_F(Field, ReleasingTwiceGivesBackOnce) {
    Live(100, 30);
    EXPECT_NE(ReleaseRing(state), 0);
    EXPECT_EQ(state.ring, nullptr);
    EXPECT_EQ(ReleaseRing(state), 0);
}

// The largest picture is added to each side: 640 + 32 = 672 and 480 + 24 = 504, with 504 slots of
// 4 bytes making a segment of 2016. Writing 0 to each slot also shows that 0 is a petal, angle 0
// at x 0, and not an empty slot.
TEST_F(Field, AllocationSizesTheRingsFromTheScreenAndTheLargestPicture) {
    state.screenWidth = 640;
    state.screenHeight = 480;
    state.maxWidth = 32;
    state.maxHeight = 24;
    state.phase = 9;
    AllocateRing(state);
    ASSERT_NE(state.ring, nullptr);
    EXPECT_EQ(state.wrapWidth, 672);
    EXPECT_EQ(state.ringLength, 504);
    EXPECT_EQ(state.segmentBytes, 2016);
    EXPECT_EQ(state.phase, 0);
    EXPECT_EQ(CountPetals(state), 0);
    // Every slot of the one block is writable.
    for (int32_t i = 0; i < 3 * 504; ++i) state.ring[i] = 0;
    EXPECT_EQ(CountPetals(state), 3 * 504);
}

TEST_F(Field, WrapWidthsAndRingLengthsOutOfRangeLeaveTheFieldInactive) {
    struct Case {
        int32_t width, height, maxWidth, maxHeight;
        bool live;
    };
    // x has 16 bits in a slot, so a wrap width of 65536, whose largest x is 65535, is the limit.
    // Sums of screen and picture size have to be checked before they are narrowed to 32 bits.
    const Case cases[] = {
        {0, 480, 0, 0, false},      // a wrap width of 0
        {-40, 480, 32, 0, false},   // a negative wrap width
        {65536, 10, 0, 0, true},    // the widest that a petal's x can hold
        {65536, 10, 1, 0, false},   // one more
        {65505, 10, 32, 0, false},  // 65537 with the picture
        {640, 0, 0, 0, false},      // a ring of no slots
        {640, -5, 0, 3, false},     // fewer than none
        {640, 1, 0, 0, true},
        {INT32_MAX, 10, INT32_MAX, 0, false},  // beyond 32 bits
        {640, INT32_MAX, 0, INT32_MAX, false},
        // Rings whose storage would need 2^31 bytes or more: in a 32-bit build their size
        // wraps, 3 x 4 x 357913942 bytes to 8, and a tiny block would be taken for the ring.
        {64, 48, 0, 357913942 - 48, false},
        {64, 0, 0, 178956971, false},  // one more than the longest ring that fits
    };
    for (const Case& c : cases) {
        state.screenWidth = c.width;
        state.screenHeight = c.height;
        state.maxWidth = c.maxWidth;
        state.maxHeight = c.maxHeight;
        AllocateRing(state);
        EXPECT_EQ(state.ring != nullptr, c.live) << c.width << " x " << c.height;
        if (!c.live) {
            EXPECT_EQ(Timer(state), 0);
            EXPECT_EQ(CountPetals(state), 0);
        } else {
            state.layers[0].interval = 1;
            EXPECT_EQ(Timer(state), 1);
        }
        ReleaseRing(state);
    }
}

// The remainder by its definition, x = q m + r with 0 <= r < m, through a quotient rounded
// towards minus infinity; x - q m taken modulo 2^64, where it is exact because r is small.
int64_t FloorRemainder(int64_t x, int64_t m) {
    // Division truncates towards zero, so a negative x with a remainder needs one less: -8 / 7 is
    // -1, corrected to -2, and -8 + 14 = 6.
    int64_t q = x / m;
    if (x % m != 0 && x < 0) --q;
    // Signed arithmetic could overflow here: for INT64_MIN + 1 and m = 360 the remainder is 353,
    // which puts q m 352 below INT64_MIN.
    return static_cast<int64_t>(static_cast<uint64_t>(x) -
                                static_cast<uint64_t>(q) * static_cast<uint64_t>(m));
}

// Values within a period of the range take an addition or a subtraction instead of a
// division: the same remainder there, at both ends of each period, and beyond them.
TEST(WrapInto, EveryValueNearAndFarFromTheRangeWrapsToItsRemainder) {
    for (const int64_t m :
         {int64_t{1}, int64_t{2}, int64_t{7}, int64_t{360}, int64_t{1952}, int64_t{INT32_MAX}}) {
        const int64_t values[] = {
            -3 * m - 1, -2 * m - 1, -2 * m,    -m - 1,    -m,        -m + 1,
            -1,         0,          1,         m - 1,     m,         m + 1,
            2 * m - 1,  2 * m,      2 * m + 1, 5 * m + 3, INT64_MAX, INT64_MIN + 1};
        for (const int64_t x : values) {
            EXPECT_EQ(WrapInto(x, m), FloorRemainder(x, m)) << x << " mod " << m;
        }
    }
}

}  // namespace
}  // namespace fallpetal
