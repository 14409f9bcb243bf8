// The MT19937 generator (32-bit words, 624 words of state) that places new petals.
#pragma once

#include <cstdint>

namespace fallpetal {

inline constexpr int32_t kMtWords = 624;

struct Mt19937 {
    uint32_t words[kMtWords];
    int32_t remaining;  // values left before the next Regenerate; 0 after Seed
    int32_t cursor;     // index of the next word to temper
};

// Fills the state from one value; the next RandomBelow regenerates first.
void Seed(Mt19937& random, uint32_t seed);

// The state transition over all 624 words, in index order; serves 624 more values.
void Regenerate(Mt19937& random);

// The next 31-bit output (the tempered word shifted right by one) modulo n; n must be >= 1.
uint32_t RandomBelow(Mt19937& random, uint32_t n);

}  // namespace fallpetal
