/*
 * Seeding only fills the state; the first draw finds no values left, so it transforms all the
 * words in place and then tempers them one by one.
 */
#include "mt19937.h"

namespace fallpetal {

namespace {

constexpr int32_t kMiddle = 397;
constexpr uint32_t kTwist = 0x9908B0DFu;
constexpr uint32_t kUpperBit = 0x80000000u;
constexpr uint32_t kLowerBits = 0x7FFFFFFFu;

uint32_t Temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

void Seed(Mt19937& random, uint32_t seed) {
    random.words[0] = seed;
    for (int32_t i = 1; i < kMtWords; ++i) {
        const uint32_t previous = random.words[i - 1];
        random.words[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
    }
    random.remaining = 0;
}

void Regenerate(Mt19937& random) {
    uint32_t* words = random.words;
    for (int32_t i = 0; i < kMtWords; ++i) {
        const uint32_t y = (words[i] & kUpperBit) | (words[(i + 1) % kMtWords] & kLowerBits);
        // From i = 227 on, (i + 397) % 624 lands on words already replaced in this pass, so the
        // index order is part of the result.
        words[i] = words[(i + kMiddle) % kMtWords] ^ (y >> 1) ^ ((y & 1u) ? kTwist : 0u);
    }
    random.remaining += kMtWords;
    random.cursor = 0;
}

uint32_t RandomBelow(Mt19937& random, uint32_t n) {
    // After Seed the count goes from 0 to -1, and adding 624 leaves 623, this draw already
    // counted.
    if (--random.remaining < 0) Regenerate(random);
    const uint32_t y = random.words[random.cursor++];
    return (Temper(y) >> 1) % n;
}

}  // namespace fallpetal
