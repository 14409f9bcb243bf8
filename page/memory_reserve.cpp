#include "memory_reserve.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace fxhost {

namespace {

// Each block covers one throw: the exception (a few dozen bytes) and the records the glue
// takes while it looks for the handler, with room to spare for a message.
constexpr size_t kBlockBytes = 4096;
constexpr size_t kBlocks = 4;

std::array<void*, kBlocks> reserve{};

// Gives back one block; false when none is left.
bool ReleaseOneBlock() {
    for (void*& block : reserve) {
        if (!block) continue;
        std::free(block);
        block = nullptr;
        return true;
    }
    return false;
}

}  // namespace

bool RefillMemoryReserve() {
    bool held = false;
    for (void*& block : reserve) {
        if (!block) block = std::malloc(kBlockBytes);
        held = held || block != nullptr;
    }
    return held;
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
