/*
 * Compares a Mersenne Twister, whose draws are halved and then reduced modulo a bound, with
 * std::mt19937. Seed prepares the caller's state and RandomBelow takes one value from it per call,
 * whatever the bound, so the two generators stay in step. The fields remaining and cursor show how
 * far the current batch of 624 words has been used.
 */
#include "mt19937.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace fallpetal {
namespace {

TEST(Mt19937, FirstValuesForTheReferenceSeed) {
    auto random = std::make_unique<Mt19937>();
    Seed(*random, 5489);
    EXPECT_EQ(RandomBelow(*random, 0x80000000u), 1749605806u);
    // Seeding again restarts the sequence, so both checks reduce the same first value: 1749605806
    // % 360 is 46.
    Seed(*random, 5489);
    EXPECT_EQ(RandomBelow(*random, 360), 46u);
}

TEST(Mt19937, MatchesTheStandardEngineShiftedRightByOne) {
    auto random = std::make_unique<Mt19937>();
    std::mt19937 seeds(12345);
    for (int round = 0; round < 200; ++round) {
        // The first four seeds are 0, 0x55555555, 0xAAAAAAAA and 0xFFFFFFFF.
        const uint32_t seed = round < 4 ? static_cast<uint32_t>(round * 0x55555555u) : seeds();
        Seed(*random, seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 1500; ++i) {  // crosses two regenerations
            ASSERT_EQ(RandomBelow(*random, 0x80000000u), reference() >> 1)
                << "seed " << seed << ", value " << i;
        }
    }
}

TEST(Mt19937, EachRegenerationServesExactly624Values) {
    auto random = std::make_unique<Mt19937>();
    Seed(*random, 1);
    // Seeding leaves nothing to serve, so the first draw regenerates.
    EXPECT_EQ(random->remaining, 0);
    for (int i = 0; i < 624; ++i) RandomBelow(*random, 7);
    EXPECT_EQ(random->remaining, 0);
    EXPECT_EQ(random->cursor, 624);
    const uint32_t before = random->words[0];
    RandomBelow(*random, 7);  // the 625th value comes from a second regeneration
    EXPECT_NE(random->words[0], before);
    EXPECT_EQ(random->cursor, 1);
    EXPECT_EQ(random->remaining, 623);
}

TEST(Mt19937, ReducesModuloTheBound) {
    auto random = std::make_unique<Mt19937>();
    std::mt19937 reference(77);
    Seed(*random, 77);
    for (const uint32_t n : {1u, 2u, 360u, 672u, 65536u, 0x7FFFFFFFu}) {
        EXPECT_EQ(RandomBelow(*random, n), (reference() >> 1) % n) << n;
    }
}

}  // namespace
}  // namespace fallpetal
