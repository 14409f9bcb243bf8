// The first pass of every paint: each pixel blended with a partner a random distance away,
// with grain and flicker added, in place. The frame walk (offsets, row start indices, the
// unbroken grain run through the top rows) is shared; the per-row blend is a kernel, so a
// faster kernel can take the scalar one's place and be proven equal to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "film_state.h"

namespace agedfilm {

// The partner of a pixel lies dy rows up the screen and dx pixels to the right.
struct GhostOffsets {
    int32_t dx;
    int32_t dy;
};

// The bound the offsets are drawn below: the ghost level limited to min(W + 1, H), so that
// dx <= W and dy <= H - 1, and never below 1.
uint32_t GhostBound(int32_t level, int32_t width, int32_t height);

// dy, then dx: two draws below GhostBound.
GhostOffsets DrawGhostOffsets(FilmState& state);

// Rewrites `pairs` pixels of a row, each blended with the pixel partnerOffset bytes further
// on, then the next `singles` pixels on their own. Each pixel takes the FrameGrain entry at
// grainIndex, which then steps on modulo 256; returns the index after the last one taken.
using GhostRowKernel = uint32_t (*)(const FilmState& state, unsigned char* row,
                                    ptrdiff_t partnerOffset, int32_t pairs, int32_t singles,
                                    uint32_t grainIndex);

// The plain per-pixel, per-channel blend through the ToneTable.
uint32_t GhostRowScalar(const FilmState& state, unsigned char* row, ptrdiff_t partnerOffset,
                        int32_t pairs, int32_t singles, uint32_t grainIndex);

// The whole pass over the FrameBuffer with the given row kernel. Makes 2 + (H - dy) draws:
// the offsets, then one start index per row that has partners, bottom row first. A null
// kernel makes the same draws and touches no pixel (the frame may then be null).
void RunGhostPass(FilmState& state, unsigned char* frameBuffer, GhostRowKernel kernel);

// The pass's draws alone, without a kernel: what the pass changes in the state.
void GhostPassDrawsOnly(FilmState& state, unsigned char* frameBuffer);

// The pass with the scalar kernel: the reference.
void GhostPass(FilmState& state, unsigned char* frameBuffer);

}  // namespace agedfilm
