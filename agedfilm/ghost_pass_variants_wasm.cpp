// The ghost passes of the WebAssembly build: the SSE2 kernel's intrinsics are compiled to
// WebAssembly SIMD (-msimd128 -msse2), which the module requires of its engine; AVX2 has no
// counterpart there and is not built, whatever the features say.
#include "ghost_pass.h"
#include "ghost_pass_select.h"
#include "ghost_pass_simd.h"

namespace agedfilm {

int AvailableGhostPasses(const fx::CpuFeatures& cpu,
                         GhostPassVariant (&variants)[kMaxGhostPassVariants]) {
    int count = 0;
    variants[count++] = {"scalar", GhostPass, nullptr};
    if (cpu.sse2) variants[count++] = {"sse2", GhostPassSse2, GhostSpanSse2};
    return count;
}

}  // namespace agedfilm
