// Where the buffers a page passes may lie: the module's linear memory.
#pragma once

#include <cstddef>

namespace fxhost {

// True when all of [block, block + bytes) lies in the module's memory as it is now; a null
// block never does.
bool InModuleMemory(const void* block, size_t bytes);

}  // namespace fxhost
