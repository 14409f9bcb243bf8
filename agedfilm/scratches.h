// Scratches: up to eight lines as tall as the screen that run down the picture, wander
// sideways from frame to frame and lighten or darken what they cover.
#pragma once

#include "film_state.h"

namespace agedfilm {

// Draws this frame's scratch count; removes the oldest scratches when it falls, activates
// free records (from record 7 down) when it rises. One draw, then three per activation.
void UpdateScratches(FilmState& state);

// The last pass of a paint: updates the population, then ages, moves (at a paint that had
// ticks) and draws every active scratch from record 0 to 7, over the FrameBuffer. A null
// FrameBuffer: the same steps without drawing a line.
void DrawScratches(FilmState& state, unsigned char* frameBuffer);

}  // namespace agedfilm
