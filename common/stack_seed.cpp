#include "stack_seed.h"

#include <cstdint>

uint32_t StackPositionSeed() {
    volatile char here = 0;
    // The low 32 bits of the address: on a 32-bit platform, the whole address.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&here));
}
