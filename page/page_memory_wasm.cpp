#include <cstdint>
#include <cstdlib>
#include <new>

#include "memory_reserve.h"
#include "page_memory.h"

namespace fxhost {

bool InModuleMemory(const void* block, size_t bytes) {
    constexpr uint64_t kPageBytes = 65536;
    const uint64_t memoryBytes = uint64_t{__builtin_wasm_memory_size(0)} * kPageBytes;
    const uint64_t start = reinterpret_cast<uintptr_t>(block);
    return block != nullptr && start <= memoryBytes && bytes <= memoryBytes - start;
}

}  // namespace fxhost

// The module's operator new (operator new[] and the nothrow forms call it): when malloc
// fails, a block of the reserve is given back before std::bad_alloc is thrown. With the
// reserve spent, a throw could not be caught, so the call stops (a trap, which the face
// reports from then on) instead of failing in an undefined way.
void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    if (!fxhost::ReleaseOneBlock()) std::abort();
    throw std::bad_alloc();
}
