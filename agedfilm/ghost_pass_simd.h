// The ghost pass with vector kernels: the same frame walk as the reference (RunGhostPass),
// so the same draws in the same order, with each row blended many bytes at a time.
#pragma once

#include "film_state.h"

namespace agedfilm {

// Lays this paint's FrameGrain out byte per channel, as invertedGrain, twice over, so that a
// run starting at any grain index reads up to 256 pixels of it contiguously, and at each of
// the 64 alignments, so that it reads it in aligned vectors.
void LayOutGrainRun(FilmState& state);

// The same run as selfGrain, at each of the 16 alignments.
void LayOutSelfGrainRun(FilmState& state);

// The whole pass with SSE2 kernels; lays out the grain runs it reads first.
void GhostPassSse2(FilmState& state, unsigned char* frameBuffer);

// The whole pass with AVX2 kernels; only where the processor has AVX2.
void GhostPassAvx2(FilmState& state, unsigned char* frameBuffer);

// The whole pass with AVX-512 kernels; only where the processor has AVX-512 F, BW and VL.
void GhostPassAvx512(FilmState& state, unsigned char* frameBuffer);

}  // namespace agedfilm
