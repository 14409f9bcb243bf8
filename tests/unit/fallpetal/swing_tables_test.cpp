/*
 * Tests the two halves of a swing table entry, the sideways offset and the picture frame, against
 * worked numbers. The offset is expected to be amplitude times sway curve times a layer factor,
 * rounded and held within 32 bits; the frame is a cell number times a unit. Expected values are
 * exact, floats included, so a change in precision or rounding order shows up as a failure.
 */
#include "swing_tables.h"

#include <vector>

#include "petal_fixture.h"

namespace fallpetal {
namespace {

class Tables : public testing::PetalTest {
protected:
    // The curve is built after the base set-up and before the test body, so bodies can call
    // SetAmplitude at once.
    void SetUp() override {
        PetalTest::SetUp();
        BuildSwayCurve(state);
    }
    int32_t Offset(int32_t k, int32_t angle) const {
        return state.swingTables[k].entries[angle].offset;
    }
    int32_t Frame(int32_t angle) const { return state.swingTables[0].entries[angle].frame; }
};

// The values fit sin(a) + 0.1 sin(2a): entry 30 is 0.5 + 0.0866, entry 45 is 0.7071 + 0.1.
// EXPECT_EQ on floats allows no tolerance, so even the tiny non-zero value at 180 has to be
// reproduced.
TEST_F(Tables, TellingEntriesOfTheSwayCurve) {
    struct Case {
        int32_t entry;
        float value;
    };
    const Case cases[] = {
        {0, 0.0f},           {1, 0.0209423564f},   {30, 0.586602509f},    {45, 0.807106793f},
        {79, 1.01908779f},   {90, 1.0f},           {180, 1.94687431e-8f}, {270, -1.0f},
        {281, -1.01908779f}, {359, -0.0209424142f}};
    for (const Case& c : cases) {
        EXPECT_EQ(state.swayCurve.values[c.entry], c.value) << "entry " << c.entry;
    }
}

// The peaks lie at entries 79 and 281, not at 90 and 270. Entries 1 and 359 differ in size by
// about 6e-8, so half the curve can't be filled by negating the other half.
TEST_F(Tables, TheCurveStaysWithinItsExtremesAndIsNotMirrored) {
    for (int32_t i = 0; i < kAngles; ++i) {
        EXPECT_LE(state.swayCurve.values[i], 1.01908779f);
        EXPECT_GE(state.swayCurve.values[i], -1.01908779f);
    }
    EXPECT_NE(state.swayCurve.values[1], -state.swayCurve.values[359]);
    EXPECT_NE(state.swayCurve.values[180], 0.0f);
}

TEST_F(Tables, OffsetsBeforeAnyAmplitudeAreZero) {
    for (int32_t k = 0; k < kLayerCount; ++k) {
        for (int32_t i = 0; i < kAngles; ++i) EXPECT_EQ(Offset(k, i), 0);
    }
}

TEST_F(Tables, AmplitudeTenScalesByTheSinglePrecisionFactor) {
    SetAmplitude(state, 10);
    EXPECT_EQ(state.amplitude, 10);
    // An entry, then its offset in layers 0, 1 and 2. Entry 30: 10 * 0.5866 = 5.87, then about
    // 4.69 at 0.8 and 3.75 at 0.64, giving 6, 5, 4.
    const int32_t expected[][4] = {
        {30, 6, 5, 4}, {45, 8, 6, 5}, {79, 10, 8, 7}, {90, 10, 8, 6}, {270, -10, -8, -6}};
    for (const auto& row : expected) {
        for (int32_t k = 0; k < kLayerCount; ++k) {
            EXPECT_EQ(Offset(k, row[0]), row[k + 1]) << "entry " << row[0] << ", layer " << k;
        }
    }
}

// 0.8f is really 0.8000000119, which lifts a product near 211.5 by about 0.000003, enough to carry
// it over the half.
TEST_F(Tables, TheExactFactorDecidesHalfwayProducts) {
    SetAmplitude(state, 206);
    EXPECT_EQ(Offset(2, 214), -62);  // -61.50000034; the factor 0.64 would give -61
    SetAmplitude(state, 302);
    EXPECT_EQ(Offset(1, 110), 212);  // 211.5000001; 0.8 in double would give 211
}

TEST_F(Tables, OffsetsRoundHalvesToEven) {
    // The curve at 90 and 270 is exactly 1 and -1; at 0 it is 0.
    SetAmplitude(state, 5);  // layer 1: 4.0000000596 -> 4; layer 2: 3.20000... -> 3
    EXPECT_EQ(Offset(1, 90), 4);
    EXPECT_EQ(Offset(2, 90), 3);
    EXPECT_EQ(Offset(0, 0), 0);
}

TEST_F(Tables, NegativeAmplitudesMirrorTheOffsetsAndZeroClearsThem) {
    for (const int32_t amplitude : {1, 7, 206, 302, 12345}) {
        SetAmplitude(state, amplitude);
        std::vector<int32_t> positive;
        for (int32_t k = 0; k < kLayerCount; ++k) {
            for (int32_t i = 0; i < kAngles; ++i) positive.push_back(Offset(k, i));
        }
        SetAmplitude(state, -amplitude);
        for (int32_t k = 0; k < kLayerCount; ++k) {
            for (int32_t i = 0; i < kAngles; ++i) {
                ASSERT_EQ(Offset(k, i), -positive[k * kAngles + i]) << amplitude;
            }
        }
    }
    SetAmplitude(state, 0);
    for (int32_t k = 0; k < kLayerCount; ++k) {
        for (int32_t i = 0; i < kAngles; ++i) EXPECT_EQ(Offset(k, i), 0);
    }
}

// At entry 79 the curve exceeds 1, so INT32_MAX times 1.019 overflows and is clamped. INT32_MIN
// times -1 at entry 270 is 2147483648, one too many, and is clamped as well.
TEST_F(Tables, ProductsBeyond32BitsSaturate) {
    SetAmplitude(state, INT32_MAX);
    EXPECT_EQ(Offset(0, 79), INT32_MAX);
    EXPECT_EQ(Offset(0, 281), INT32_MIN);
    EXPECT_EQ(Offset(0, 90), INT32_MAX);
    EXPECT_EQ(Offset(1, 79), 1750779520);  // within range: 1750779519.67
    SetAmplitude(state, INT32_MIN);
    EXPECT_EQ(Offset(0, 79), INT32_MIN);
    EXPECT_EQ(Offset(0, 281), INT32_MAX);
    EXPECT_EQ(Offset(0, 270), INT32_MAX);
    EXPECT_EQ(Offset(0, 90), INT32_MIN);
}

// Each setter must leave the other's field alone, in either order of calls. Entry 300 with 4 cells
// is 1200 / 360 = 3.
TEST_F(Tables, AmplitudeAndFramesAreIndependentHalves) {
    MapFrames(state.swingTables[0], 1, 4);
    SetAmplitude(state, 10);
    EXPECT_EQ(Frame(300), 3);
    MapFrames(state.swingTables[0], 5, 2);
    EXPECT_EQ(Offset(0, 90), 10);
}

TEST_F(Tables, FramesByCellCountAndUnit) {
    struct Run {
        // Both ends are inclusive, and frame is already multiplied by the unit.
        int32_t first, last, frame;
    };
    struct Case {
        int32_t cells, unit;
        std::vector<Run> runs;
    };
    // With 7 cells, entry 51 gives 357 / 360 = 0 and entry 52 gives 364 / 360 = 1. Counts of zero
    // or less put cells - 1 in all entries: 0 cells with unit 9 gives -9.
    const Case cases[] = {
        {4, 1, {{0, 89, 0}, {90, 179, 1}, {180, 269, 2}, {270, 359, 3}}},
        {4, 32, {{0, 89, 0}, {90, 179, 32}, {180, 269, 64}, {270, 359, 96}}},
        {7,
         1,
         {{0, 51, 0},
          {52, 102, 1},
          {103, 154, 2},
          {155, 205, 3},
          {206, 257, 4},
          {258, 308, 5},
          {309, 359, 6}}},
        {1, 9, {{0, 359, 0}}},
        {0, 9, {{0, 359, -9}}},
        {-5, 1, {{0, 359, -6}}},
    };
    for (const Case& c : cases) {
        MapFrames(state.swingTables[0], c.unit, c.cells);
        for (const Run& run : c.runs) {
            for (int32_t i = run.first; i <= run.last; ++i) {
                ASSERT_EQ(Frame(i), run.frame) << c.cells << " cells, entry " << i;
            }
        }
    }
}

TEST_F(Tables, UpTo360CellsShareTheAnglesOutInOrder) {
    for (int32_t cells = 1; cells <= 360; ++cells) {
        MapFrames(state.swingTables[0], 3, cells);
        for (int32_t i = 0; i < kAngles; ++i) {
            // The division must truncate before the unit is applied: 7 cells at entry 52 give 1 *
            // 3 = 3, not 1092 / 360.
            ASSERT_EQ(Frame(i), i * cells / 360 * 3) << cells << " cells, entry " << i;
        }
    }
}

// Beyond 360 cells the frames no longer spread over the whole picture but advance by one per
// entry: 400 cells run from 39 at entry 0 to 398 at entry 359. INT32_MAX checks that the
// arithmetic holds at the largest count.
TEST_F(Tables, MoreThan360CellsStepOnEveryEntry) {
    for (const int32_t cells : {361, 400, INT32_MAX}) {
        MapFrames(state.swingTables[0], 1, cells);
        for (int32_t i = 0; i < kAngles; ++i) {
            ASSERT_EQ(Frame(i), cells - 361 + i) << cells << " cells, entry " << i;
        }
    }
}

}  // namespace
}  // namespace fallpetal
