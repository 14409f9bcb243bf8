// The fuzz targets take the plug-ins' random seed from the input instead of from the stack
// position, so that an input replays exactly in a new process. They link their own
// StackPositionSeed, which returns the seed set here.
#pragma once

#include <cstdint>

namespace fuzzing {

void SetInputSeed(uint32_t seed);

}  // namespace fuzzing
