#include "input_seed.h"

#include "stack_seed.h"

namespace fuzzing {
namespace {
uint32_t inputSeed = 1;
}

void SetInputSeed(uint32_t seed) {
    inputSeed = seed;
}

}  // namespace fuzzing

// Stands in for the platform's stack-position seed in the fuzz targets.
uint32_t StackPositionSeed() {
    return fuzzing::inputSeed;
}
