// The film's random source and its clock: every random choice of the effect is one draw
// from FilmRandom, and StartPaint decides whether a paint shows a new frame or repeats the
// draws of the previous one.
#pragma once

#include <cstdint>

#include "film_state.h"

namespace agedfilm {

// The two states that lead into the state 0, which the generator never leaves.
inline constexpr uint32_t kZeroState = 0;
inline constexpr uint32_t kStateBeforeZero = 49727u * 32783u + 17078u;
// Taken instead of a seed that is one of the two.
inline constexpr uint32_t kFallbackSeed = 0x2545F491u;

// One step of the generator: 49727 x (state mod 32783) - 17078 x (state div 32783), mod 2^32.
uint32_t NextRandomState(uint32_t state);

// Advances the generator by one step and returns the new state mod bound, in 0..bound-1.
// A bound of 0 still advances the generator and yields 0, so no draw ever divides by zero.
uint32_t FilmRandom(FilmState& state, uint32_t bound);

// The seed itself, unless it is one of the two states that fall into 0.
uint32_t UsableSeed(uint32_t seed);

// Seeds randomState and replayPoint alike from the host's seed service, or without one from
// the current stack position.
void SeedFilmRandom(FilmState& state);

// The start of every paint with the effect on: a paint that had ticks (or every paint, with
// everyDraw set) begins a new frame; any other paint rewinds to the previous frame's draws.
void StartPaint(FilmState& state);

}  // namespace agedfilm
