// The tables behind the ghost pass: halving and clamping (ToneTable), grain offsets
// (GrainTable), the eight-step flicker (FlickerBias) and this paint's grain (FrameGrain).
#pragma once

#include <cstdint>

#include "film_state.h"

namespace agedfilm {

// tones[s] = clamp(floor((s + 1) / 2), 0, 255) for sums s in -128..639.
void BuildToneTable(FilmState& state);

// The tone of a sum in -128..639.
inline uint8_t ToneOf(const FilmState& state, int32_t sum) {
    return state.tones[sum - kToneFirstSum];
}

// 256 grain offsets, each the low 8 bits of FilmRandom(4G + 1) - 2G: 256 draws.
void BuildGrain(FilmState& state, int32_t strength);

// The flicker steps {0, A, 2A, A, 0, -A, -2A, -A}, in 32-bit wrapping arithmetic.
void SetFlicker(FilmState& state, int32_t amplitude);

// frameGrain[i] = grain[i] + flicker[frameCount mod 8], wrapping on 8 bits.
void UpdateFrameGrain(FilmState& state, uint32_t frameCount);

}  // namespace agedfilm
