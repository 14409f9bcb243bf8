/*
 * Checks how a rate in percent becomes eight thresholds, and how a draw from 0 to 511 is turned
 * into a count from 0 to 8 by them. Stated rates are compared both as raw thresholds and as the
 * distribution found by trying each of the 512 draws. Further tests cover negative and extreme
 * rates, and that DrawCount advances the random sequence by one step.
 */
#include "count_table.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <ostream>
#include <vector>

#include "film_fixture.h"

namespace {

using agedfilm::BuildCountTable;
using agedfilm::CountForDraw;
using agedfilm::CountTable;

std::array<int32_t, 8> Thresholds(int32_t percent) {
    CountTable table{};
    BuildCountTable(table, percent);
    std::array<int32_t, 8> out{};
    for (int k = 0; k < 8; ++k) out[k] = table.thresholds[k];
    return out;
}

// How many of the 512 draws yield each count, up to the last count that occurs.
std::vector<int32_t> Distribution(int32_t percent) {
    CountTable table{};
    BuildCountTable(table, percent);
    // Nine slots, for the counts 0 to 8. The 512 draws leave at least one slot above 0, so the
    // trimming loop below stops before the vector is empty.
    std::vector<int32_t> counts(9, 0);
    for (int32_t r = 0; r < 512; ++r) ++counts[CountForDraw(table, r)];
    while (counts.back() == 0) counts.pop_back();
    return counts;
}

// The two lists describe one table twice: each distribution entry is the gap between neighbouring
// thresholds. At 75 percent, 140 draws give 0, 495 - 140 = 355 give 1 and 512 - 495 = 17 give 2.
// At 800 percent the last threshold is 220, so the remaining 292 draws give 8.
struct RateCase {
    int32_t percent;
    std::array<int32_t, 8> thresholds;
    std::vector<int32_t> distribution;
};

const RateCase kRates[] = {
    {0, {512, 512, 512, 512, 512, 512, 512, 512}, {512}},
    {10, {502, 512, 512, 512, 512, 512, 512, 512}, {502, 10}},
    {25, {432, 512, 512, 512, 512, 512, 512, 512}, {432, 80}},
    {50, {256, 512, 512, 512, 512, 512, 512, 512}, {256, 256}},
    {75, {140, 495, 512, 512, 512, 512, 512, 512}, {140, 355, 17}},
    {100, {80, 432, 512, 512, 512, 512, 512, 512}, {80, 352, 80}},
    {150, {33, 256, 479, 512, 512, 512, 512, 512}, {33, 223, 223, 33}},
    {200, {17, 140, 372, 495, 512, 512, 512, 512}, {17, 123, 232, 123, 17}},
    {300, {7, 49, 171, 341, 463, 505, 512, 512}, {7, 42, 122, 170, 122, 42, 7}},
    {400, {4, 23, 80, 189, 323, 432, 489, 508}, {4, 19, 57, 109, 134, 109, 57, 19, 4}},
    {800, {1, 5, 12, 27, 54, 96, 153, 220}, {1, 4, 7, 15, 27, 42, 57, 67, 292}},
};

// GoogleTest finds this by argument-dependent lookup and shows the rate when a case fails.
void PrintTo(const RateCase& k, std::ostream* os) {
    *os << k.percent << " percent";
}

class Rates : public testing::TestWithParam<RateCase> {};

TEST_P(Rates, ThresholdsAndTheirDistributionOfCounts) {
    EXPECT_EQ(Thresholds(GetParam().percent), GetParam().thresholds);
    EXPECT_EQ(Distribution(GetParam().percent), GetParam().distribution);
}

INSTANTIATE_TEST_SUITE_P(StatedRates, Rates, testing::ValuesIn(kRates));

TEST(CountTable, NegativeRatesDownToMinusFiftyAlwaysYieldZero) {
    for (int32_t percent = -1; percent >= -50; --percent) {
        EXPECT_EQ(Distribution(percent), std::vector<int32_t>{512}) << percent;
    }
}

TEST(CountTable, RatesBelowMinusFiftyAlwaysYieldEight) {
    for (int32_t percent : {-51, -52, -100, -100000, INT_MIN}) {
        // All thresholds at 0 put every draw past all eight, hence a count of 8.
        EXPECT_EQ(Thresholds(percent), (std::array<int32_t, 8>{})) << percent;
    }
}

TEST(CountTable, ThresholdsStayInRangeAndNeverDecrease) {
    // The largest rates would expose an overflow in the arithmetic as a negative or falling
    // threshold.
    std::vector<int32_t> rates{INT_MAX, INT_MAX - 1, 1000000};
    for (int32_t percent = -50; percent <= 2000; ++percent) rates.push_back(percent);
    for (int32_t percent : rates) {
        const auto t = Thresholds(percent);
        for (int k = 0; k < 8; ++k) {
            EXPECT_GE(t[k], 0) << percent;
            EXPECT_LE(t[k], 512) << percent;
            if (k > 0) {
                EXPECT_GE(t[k], t[k - 1]) << percent;
            }
        }
    }
}

TEST(DrawCount, MakesExactlyOneDrawWhateverTheTable) {
    CountTable zeroRate{};
    BuildCountTable(zeroRate, 0);
    // A table that always gives 0, one that always gives 8 and one fixed at 3: none may skip the
    // draw, or later random values would shift.
    for (const CountTable& table : {zeroRate, CountTable{}, filmtest::AlwaysCount(3)}) {
        auto state = filmtest::StateFor(640, 480, 42);
        const int32_t count = agedfilm::DrawCount(*state, table);
        EXPECT_EQ(state->randomState, filmtest::Advance(42, 1));
        EXPECT_EQ(count, CountForDraw(table, static_cast<int32_t>(state->randomState % 512)));
    }
}

TEST(DrawCount, AnAllZeroTableYieldsEight) {
    const CountTable atLoad{};
    // Draw 0 matters most: it reaches 8 only if a draw equal to a threshold counts as past it.
    for (int32_t r : {0, 1, 255, 511}) EXPECT_EQ(CountForDraw(atLoad, r), 8);
}

}  // namespace
