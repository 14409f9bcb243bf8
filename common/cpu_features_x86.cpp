// x86: asked of the processor with cpuid through the compiler's runtime, which also checks
// that the system saves the 256-bit registers before it reports AVX or AVX2, and the mask and
// 512-bit registers before it reports AVX-512.
#include "cpu_features.h"

namespace fx {

CpuFeatures ProcessorFeatures() {
    __builtin_cpu_init();
    CpuFeatures features;
    features.sse2 = __builtin_cpu_supports("sse2");
    features.avx = __builtin_cpu_supports("avx");
    features.avx2 = __builtin_cpu_supports("avx2");
    features.avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                      __builtin_cpu_supports("avx512vl");
    return features;
}

}  // namespace fx
