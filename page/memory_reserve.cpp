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

}  // namespace

bool ReleaseOneBlock() {
    for (void*& block : reserve) {
        if (!block) continue;
        std::free(block);
        block = nullptr;
        return true;
    }
    return false;
}

bool RefillMemoryReserve() {
    bool held = false;
    for (void*& block : reserve) {
        if (!block) block = std::malloc(kBlockBytes);
        held = held || block != nullptr;
    }
    return held;
}

}  // namespace fxhost
