// The seed a plug-in's random generator starts from.
#pragma once

#include <cstdint>

// The host's seed service's answer when the host exports one, looked up by name at the moment
// of the call; otherwise the stack position at that moment, as a 32-bit value.
uint32_t StartSeed();
