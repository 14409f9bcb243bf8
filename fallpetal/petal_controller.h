// The script's face of the petal plug-in: start-up, shut-down and commands.
#pragma once

#include "petal_state.h"

namespace fallpetal {

// The per-layer settings that SetLayerSetting derives for the farther layers.
enum class LayerSetting { interval, speed, wind };

int32_t Initialize(PetalState& state, const char* argument);
int32_t Finalize(PetalState& state);
int32_t Message(PetalState& state, char* command, int32_t* result, char* text);

// Sets a setting in all three layers from layer 0's value: layer 1 gets 51/64 of it, layer 2
// 41/64, rounded halves away from zero; a non-zero minimum holds all three at or above it.
void SetLayerSetting(PetalState& state, LayerSetting setting, int32_t value, int32_t minimum);

}  // namespace fallpetal
