// The face built natively, for its tests: a process has no one block of memory to hold a
// buffer against, so any buffer that is not null is taken as the caller's. Allocation is the
// system's own.
#include "page_memory.h"

namespace fxhost {

bool InModuleMemory(const void* block, size_t) {
    return block != nullptr;
}

}  // namespace fxhost
