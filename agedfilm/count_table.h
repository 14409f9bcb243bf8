// Random counts of 0..8 items per frame, following a normal curve around a rate in percent.
#pragma once

#include <cstdint>

#include "film_state.h"

namespace agedfilm {

// Fills the eight thresholds for a rate in percent: the count behaves as a normal variate
// with mean p = percent / 100 and deviation (0.5 + p) / 3, rounded and limited to 0..8.
// Built in double precision; draws nothing.
void BuildCountTable(CountTable& table, int32_t percent);

// The count that a draw r in 0..511 yields: the smallest k with r < T[k], or 8.
int32_t CountForDraw(const CountTable& table, int32_t r);

// One FilmRandom(512) draw turned into a count, whatever the table holds.
int32_t DrawCount(FilmState& state, const CountTable& table);

}  // namespace agedfilm
