/*
 * Compares a block with the current linear memory size in 64-bit arithmetic, subtracting rather
 * than adding so no sum wraps.
 */
#include <cstdint>

#include "page_memory.h"

namespace fxhost {

bool InModuleMemory(const void* block, size_t bytes) {
    constexpr uint64_t kPageBytes = 65536;
    const uint64_t memoryBytes = uint64_t{__builtin_wasm_memory_size(0)} * kPageBytes;
    const uint64_t start = reinterpret_cast<uintptr_t>(block);
    return block != nullptr && start <= memoryBytes && bytes <= memoryBytes - start;
}

}  // namespace fxhost
