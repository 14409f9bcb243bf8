// The ghost passes an x86 processor can run, asked of the processor itself.
#include "ghost_pass.h"
#include "ghost_pass_select.h"
#include "ghost_pass_simd.h"

namespace agedfilm {

int AvailableGhostPasses(GhostPassVariant (&variants)[kMaxGhostPassVariants]) {
    __builtin_cpu_init();
    int count = 0;
    variants[count++] = {"scalar", GhostPass, nullptr};
    if (__builtin_cpu_supports("sse2")) variants[count++] = {"sse2", GhostPassSse2, GhostSpanSse2};
    if (__builtin_cpu_supports("avx2")) variants[count++] = {"avx2", GhostPassAvx2, GhostSpanAvx2};
    return count;
}

}  // namespace agedfilm
