// The blits an x86 processor can run: SSE2, the baseline of both x86 builds, AVX2 and AVX-512,
// each only where the features say the processor has it (AVX alone is not enough: the AVX2
// blits' byte blends and saturating adds are AVX2 instructions; the AVX-512 ones need BW's
// byte masks and VL's 256-bit forms as well as F).
#include "blit_select.h"
#include "blits_avx2.h"
#include "blits_avx512.h"
#include "blits_sse2.h"

namespace fallpetal {

int AvailableBlits(const fx::CpuFeatures& cpu, BlitKernels (&variants)[kMaxBlitVariants]) {
    int count = 0;
    variants[count++] = {"plain", nullptr, nullptr};
    if (cpu.sse2) variants[count++] = {"sse2", PackedKeyBlitSse2, PackedAddBlitSse2};
    if (cpu.avx2) variants[count++] = {"avx2", PackedKeyBlitAvx2, PackedAddBlitAvx2};
    if (cpu.avx512) {
        variants[count++] = {"avx512", PackedKeyBlitAvx512, PackedAddBlitAvx512,
                             MaskedKeyBlitAvx512};
    }
    return count;
}

}  // namespace fallpetal
