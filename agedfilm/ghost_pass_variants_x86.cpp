// The ghost passes an x86 processor can run, each only where the features say the processor
// has what it needs (AVX alone is not enough for the AVX2 kernel's integer vectors; the
// AVX-512 kernel needs byte masks and 512-bit integer vectors: F, BW and VL).
#include "ghost_pass.h"
#include "ghost_pass_select.h"
#include "ghost_pass_simd.h"

namespace agedfilm {

int AvailableGhostPasses(const fx::CpuFeatures& cpu,
                         GhostPassVariant (&variants)[kMaxGhostPassVariants]) {
    int count = 0;
    variants[count++] = {"scalar", GhostPass, nullptr};
    if (cpu.sse2) variants[count++] = {"sse2", GhostPassSse2, GhostSpanSse2};
    if (cpu.avx2) variants[count++] = {"avx2", GhostPassAvx2, GhostSpanAvx2};
    if (cpu.avx512) variants[count++] = {"avx512", GhostPassAvx512, GhostSpanAvx512};
    return count;
}

}  // namespace agedfilm
