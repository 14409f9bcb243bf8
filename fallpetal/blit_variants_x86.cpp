// The blits an x86 processor can run, asked of the processor itself: SSE2 is the baseline of
// both x86 builds, AVX2 is used where the processor has it.
#include "blit_select.h"
#include "blits_avx2.h"
#include "blits_sse2.h"

namespace fallpetal {

int AvailableBlits(BlitKernels (&variants)[kMaxBlitVariants]) {
    __builtin_cpu_init();
    int count = 0;
    variants[count++] = {"plain", nullptr, nullptr};
    variants[count++] = {"sse2", PackedKeyBlitSse2, PackedAddBlitSse2};
    if (__builtin_cpu_supports("avx2")) {
        variants[count++] = {"avx2", PackedKeyBlitAvx2, PackedAddBlitAvx2};
    }
    return count;
}

}  // namespace fallpetal
