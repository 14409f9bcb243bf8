// The read-ahead's choice by measured cost, fed with made-up costs: each way tried once, then
// the cheaper one kept, the other tried again now and then and taken over when it has become
// cheaper; fields of other densities and other bands kept apart.
#include "read_ahead_choice.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace fallpetal {
namespace {

constexpr int64_t kBand = 100'000'000;
constexpr int64_t kSparse = kBand / 50;
constexpr int64_t kDense = kBand / 3;

// Runs draws Draws of a field of fieldBytes over kBand, each costing what cost says for the way
// taken; answers how many were read ahead.
int64_t ReadAheadDraws(ReadAheadChoice& choice, int64_t fieldBytes, int64_t draws,
                       int64_t straightCost, int64_t readAheadCost) {
    int64_t readAhead = 0;
    for (int64_t i = 0; i < draws; ++i) {
        const bool way = ChooseReadAhead(choice, fieldBytes, kBand);
        readAhead += way;
        RecordDrawCost(choice, way ? readAheadCost : straightCost);
    }
    return readAhead;
}

TEST(ReadAheadChoice, TriesEachWayOnceThenKeepsTheCheaper) {
    struct Case {
        int64_t straightCost, readAheadCost;
        bool keptReadAhead;
    };
    for (const Case c : {Case{300'000, 3'800'000, false}, Case{2'500'000, 1'900'000, true},
                         Case{1'000'000, 1'000'001, false}}) {
        SCOPED_TRACE(::testing::Message() << c.straightCost << " ns against " << c.readAheadCost);
        ReadAheadChoice choice{};
        EXPECT_FALSE(ChooseReadAhead(choice, kDense, kBand));
        RecordDrawCost(choice, c.straightCost);
        EXPECT_TRUE(ChooseReadAhead(choice, kDense, kBand));
        RecordDrawCost(choice, c.readAheadCost);
        const int64_t kept =
            ReadAheadDraws(choice, kDense, kTrialDraws - 1, c.straightCost, c.readAheadCost);
        EXPECT_EQ(kept, c.keptReadAhead ? kTrialDraws - 1 : 0);
    }
}

TEST(ReadAheadChoice, TriesTheDearerWayRarerTheDearerItIs) {
    struct Case {
        int64_t readAheadCost;  // against 1 ms straight
        int64_t trialsIn8192;
    };
    // Twice as dear: one trial each 128 Draws; 12 times: each 768; 100 times: the longest gap.
    for (const Case c : {Case{2'000'000, 64}, Case{12'000'000, 10}, Case{100'000'000, 2}}) {
        SCOPED_TRACE(::testing::Message() << c.readAheadCost << " ns read ahead");
        ReadAheadChoice choice{};
        ReadAheadDraws(choice, kSparse, 2, 1'000'000, c.readAheadCost);
        EXPECT_EQ(ReadAheadDraws(choice, kSparse, 8192, 1'000'000, c.readAheadCost),
                  c.trialsIn8192);
    }
}

TEST(ReadAheadChoice, FollowsAWayThatHasBecomeCheaper) {
    ReadAheadChoice choice{};
    // The first trial of each way, then one of the read-ahead each kTrialDraws Draws.
    EXPECT_EQ(ReadAheadDraws(choice, kDense, 1000, 1'000'000, 1'500'000),
              1 + (1000 - 2) / kTrialDraws);
    // The memory got busier for the straight way: a trial finds the read-ahead cheaper now,
    // and from then on the straight way is taken at most once in kTrialDraws Draws.
    ReadAheadDraws(choice, kDense, 2 * kTrialDraws, 3'000'000, 1'500'000);
    EXPECT_GE(ReadAheadDraws(choice, kDense, 1000, 3'000'000, 1'500'000),
              1000 - (1000 + kTrialDraws - 1) / kTrialDraws);
}

TEST(ReadAheadChoice, KeepsFieldsOfOtherDensitiesAndOtherBandsApart) {
    ReadAheadChoice choice{};
    ReadAheadDraws(choice, kSparse, 20, 300'000, 3'800'000);
    ReadAheadDraws(choice, kDense, 20, 2'500'000, 1'900'000);
    EXPECT_EQ(ReadAheadDraws(choice, kSparse, 30, 300'000, 3'800'000), 0);
    EXPECT_EQ(ReadAheadDraws(choice, kDense, 30, 2'500'000, 1'900'000), 30);
    // Another band: measured afresh, straight first.
    EXPECT_FALSE(ChooseReadAhead(choice, kDense, kBand / 2));
    RecordDrawCost(choice, 1'000'000);
    EXPECT_TRUE(ChooseReadAhead(choice, kDense, kBand / 2));
}

TEST(ReadAheadChoice, RecordsNothingWithoutAChoiceUnderWay) {
    ReadAheadChoice choice{};
    RecordDrawCost(choice, 5);
    for (const DensityCosts& costs : choice.classes) {
        EXPECT_EQ(costs.nanoseconds[0], 0);
        EXPECT_EQ(costs.nanoseconds[1], 0);
    }
    ChooseReadAhead(choice, kDense, kBand);
    RecordDrawCost(choice, 7);
    RecordDrawCost(choice, 1'000);  // a second record for the same Draw is ignored
    EXPECT_EQ(choice.classes[DensityClass(kDense, kBand)].nanoseconds[0], 7);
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
