// A seed that varies from call to call and from process to process.
#pragma once

#include <cstdint>

// The address of the current stack position, taken as a 32-bit value.
uint32_t StackPositionSeed();
