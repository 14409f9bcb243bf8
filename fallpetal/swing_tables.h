// The sway curve and the per-layer tables of sway offsets and picture frames by angle.
#pragma once

#include "petal_state.h"

namespace fallpetal {

// The unit curve sin t * (1 + 0.2 cos t), one entry per degree, in single precision.
void BuildSwayCurve(PetalState& state);

// Stores the amplitude and rebuilds every offset: layer 1 sways 0.8 times as far as layer 0,
// layer 2 0.8 times as far as layer 1.
void SetAmplitude(PetalState& state, int32_t amplitude);

// Shares the 360 angles out among the cells in order; frames step by unit.
void MapFrames(SwingTable& table, int32_t unit, int32_t cells);

}  // namespace fallpetal
