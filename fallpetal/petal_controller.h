// The script's face of the petal plug-in: start-up, shut-down and commands.
#pragma once

#include "petal_state.h"

namespace fallpetal {

int32_t Initialize(PetalState& state, const char* argument);
int32_t Finalize(PetalState& state);
int32_t Message(PetalState& state, char* command, int32_t* result, char* text);

}  // namespace fallpetal
