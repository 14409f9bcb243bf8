// The blits of the WebAssembly build: the SSE2 blits' intrinsics are compiled to WebAssembly
// SIMD (-msimd128 -msse2), which the module requires of its engine; AVX2 has no counterpart
// there and is not built, whatever the features say.
#include "blit_select.h"
#include "blits_sse2.h"

namespace fallpetal {

int AvailableBlits(const fx::CpuFeatures& cpu, BlitKernels (&variants)[kMaxBlitVariants]) {
    int count = 0;
    variants[count++] = {"plain", nullptr, nullptr};
    if (cpu.sse2) variants[count++] = {"sse2", PackedKeyBlitSse2, PackedAddBlitSse2};
    return count;
}

}  // namespace fallpetal
