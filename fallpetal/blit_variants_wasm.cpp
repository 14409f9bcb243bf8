// The blits of the WebAssembly build: the SSE2 blits' intrinsics compiled to WebAssembly SIMD
// (-msimd128 -msse2), which the module requires of its engine, and the blits written for it
// (simd128), which the engine runs faster and which are chosen. AVX2 has no counterpart there
// and is not built, whatever the features say.
#include "blit_select.h"
#include "blits_simd128.h"
#include "blits_sse2.h"

namespace fallpetal {

int AvailableBlits(const fx::CpuFeatures& cpu, BlitKernels (&variants)[kMaxBlitVariants]) {
    int count = 0;
    variants[count++] = {"plain", nullptr, nullptr};
    if (!cpu.sse2) return count;
    variants[count++] = {"sse2", PackedKeyBlitSse2, PackedAddBlitSse2};
    variants[count++] = {"simd128", PackedKeyBlitSimd128, PackedAddBlitSimd128};
    return count;
}

}  // namespace fallpetal
