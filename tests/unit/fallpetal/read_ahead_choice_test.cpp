// The read-ahead's choice by measured cost, fed with made-up costs: each way tried once, then
// the cheapest one kept, the others tried again now and then, rarer the dearer they are, and
// one taken over when it has become cheaper; fields of other densities and other bands kept
// apart.
#include "read_ahead_choice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace fallpetal {
namespace {

constexpr int64_t kBand = 100'000'000;
constexpr int64_t kSparse = kBand / 50;
constexpr int64_t kDense = kBand / 3;

using Costs = std::array<int64_t, kReadAheadWays>;  // nanoseconds a Draw, by way
using Counts = std::array<int64_t, kReadAheadWays>;

// Runs draws Draws of a field of fieldBytes over kBand, each costing what costs says for the
// way taken; answers how many took each way.
Counts DrawsEachWay(ReadAheadChoice& choice, int64_t fieldBytes, int64_t draws,
                    const Costs& costs) {
    Counts taken{};
    for (int64_t i = 0; i < draws; ++i) {
        const ReadAheadWay way = ChooseReadAhead(choice, fieldBytes, kBand);
        ++taken[way];
        RecordDrawCost(choice, costs[way]);
    }
    return taken;
}

constexpr int64_t kFirstDraws = int64_t{kReadAheadWays} * kTrialRun;

// The most Draws that trials can take among draws Draws: a trial of kTrialRun Draws at most
// once in kTrialDraws.
constexpr int64_t MostTrialDraws(int64_t draws) {
    return kTrialRun * ((draws + kTrialDraws - 1) / kTrialDraws);
}

TEST(ReadAheadChoice, TriesEachWayInTurnThenKeepsTheCheapest) {
    struct Case {
        Costs costs;
        ReadAheadWay kept;
    };
    const Case cases[] = {
        {{300'000, 3'800'000, 500'000}, kStraight},
        {{2'500'000, 1'900'000, 2'000'000}, kWholeBand},
        {{900'000, 2'500'000, 600'000}, kUnderPetals},
        {{1'000'000, 1'000'000, 1'000'000}, kStraight},  // a tie keeps the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kept " << c.kept);
        ReadAheadChoice choice{};
        for (const ReadAheadWay way : {kStraight, kWholeBand, kUnderPetals}) {
            for (int32_t draw = 0; draw < kTrialRun; ++draw) {
                EXPECT_EQ(ChooseReadAhead(choice, kDense, kBand), way);
                RecordDrawCost(choice, c.costs[way]);
            }
        }
        const Counts taken = DrawsEachWay(choice, kDense, kTrialDraws - 1, c.costs);
        EXPECT_EQ(taken[c.kept], kTrialDraws - 1);
    }
}

// The first Draw of a trial finds what the Draw before left (the first of all a cold frame):
// only the trial's last Draw is kept.
TEST(ReadAheadChoice, KeepsTheCostOfATrialsLastDraw) {
    ReadAheadChoice choice{};
    EXPECT_EQ(ChooseReadAhead(choice, kDense, kBand), kStraight);
    RecordDrawCost(choice, 10'000'000);
    const Costs costs{1'000'000, 3'000'000, 2'000'000};
    DrawsEachWay(choice, kDense, kFirstDraws - 1, costs);
    EXPECT_EQ(DrawsEachWay(choice, kDense, kTrialDraws - 1, costs)[kStraight], kTrialDraws - 1);
}

TEST(ReadAheadChoice, TriesTheDearerWaysInTurnRarerTheDearerTheyAre) {
    struct Case {
        int64_t dearer;  // both other ways' cost, against 1 ms straight
        int64_t gap;     // Draws of the straight way between two trials
    };
    // kTrialDraws x the square of the ratio, at most the longest gap: twice as dear, a trial
    // after 256 Draws; 3 times, 576; 12 or 100 times, the longest gap.
    for (const Case c : {Case{2'000'000, 256}, Case{3'000'000, 576}, Case{12'000'000, 4096},
                         Case{100'000'000, 4096}}) {
        SCOPED_TRACE(::testing::Message() << c.dearer << " ns");
        ReadAheadChoice choice{};
        const Costs costs{1'000'000, c.dearer, c.dearer};
        DrawsEachWay(choice, kSparse, kFirstDraws, costs);
        const int64_t draws = 4 * (c.gap + kTrialRun);
        const Counts taken = DrawsEachWay(choice, kSparse, draws, costs);
        // Four trials, the two ways in turn.
        EXPECT_EQ(taken[kWholeBand], 2 * kTrialRun);
        EXPECT_EQ(taken[kUnderPetals], 2 * kTrialRun);
    }
}

TEST(ReadAheadChoice, FollowsAWayThatHasBecomeCheaper) {
    ReadAheadChoice choice{};
    const Counts before = DrawsEachWay(choice, kDense, 1000, {1'000'000, 1'500'000, 1'200'000});
    EXPECT_GE(before[kStraight], 1000 - (kFirstDraws - kTrialRun) - MostTrialDraws(1000));
    // The memory got busier for the straight way: a trial finds a read-ahead cheaper now, and
    // from then on the others are taken at most once in kTrialDraws Draws.
    const Costs busier{3'000'000, 1'500'000, 1'200'000};
    DrawsEachWay(choice, kDense, 4 * kTrialDraws, busier);
    const Counts after = DrawsEachWay(choice, kDense, 1000, busier);
    EXPECT_GE(after[kUnderPetals], 1000 - MostTrialDraws(1000));
}

TEST(ReadAheadChoice, KeepsFieldsOfOtherDensitiesAndOtherBandsApart) {
    ReadAheadChoice choice{};
    const Costs sparse{300'000, 3'800'000, 500'000}, dense{2'500'000, 1'900'000, 2'100'000};
    DrawsEachWay(choice, kSparse, kFirstDraws, sparse);
    DrawsEachWay(choice, kDense, kFirstDraws, dense);
    EXPECT_EQ(DrawsEachWay(choice, kSparse, 30, sparse)[kStraight], 30);
    EXPECT_EQ(DrawsEachWay(choice, kDense, 30, dense)[kWholeBand], 30);
    // Another band: measured afresh, straight first.
    for (int32_t draw = 0; draw < kTrialRun; ++draw) {
        EXPECT_EQ(ChooseReadAhead(choice, kDense, kBand / 2), kStraight);
        RecordDrawCost(choice, 1'000'000);
    }
    EXPECT_EQ(ChooseReadAhead(choice, kDense, kBand / 2), kWholeBand);
}

TEST(ReadAheadChoice, RecordsNothingWithoutAChoiceUnderWay) {
    ReadAheadChoice choice{};
    RecordDrawCost(choice, 5);
    for (const DensityCosts& costs : choice.classes) {
        for (const int64_t cost : costs.nanoseconds) EXPECT_EQ(cost, 0);
    }
    for (int32_t draw = 0; draw < kTrialRun; ++draw) {
        ChooseReadAhead(choice, kDense, kBand);
        RecordDrawCost(choice, 7 + draw);
    }
    RecordDrawCost(choice, 1'000);  // a second record for the same Draw is ignored
    EXPECT_EQ(choice.classes[DensityClass(kDense, kBand)].nanoseconds[kStraight],
              7 + kTrialRun - 1);
}

TEST(DensityClass, GrowsWithTheDensityInQuarterOctavesWithinItsRange) {
    int32_t before = DensityClass(0, kBand);
    EXPECT_EQ(before, 0);
    for (int64_t field = 1; field < 64 * kBand; field += field / 16 + 1) {
        const int32_t index = DensityClass(field, kBand);
        ASSERT_GE(index, before) << field;
        ASSERT_LT(index, kDensityClasses) << field;
        before = index;
    }
    // Densities a quarter octave apart (about 19 %) fall in neighbouring classes.
    EXPECT_EQ(DensityClass(kBand / 8 * 2, kBand) - DensityClass(kBand / 8, kBand), 4);
    EXPECT_NE(DensityClass(kBand / 10, kBand), DensityClass(kBand / 10 * 6 / 5, kBand));
    // The largest field and the smallest band stay within the range.
    EXPECT_EQ(DensityClass(INT64_MAX / 8, 1), kDensityClasses - 1);
    EXPECT_EQ(DensityClass(-1, kBand), 0);
}

}  // namespace
}  // namespace fallpetal
