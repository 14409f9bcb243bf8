// WebAssembly: the module is built for 128-bit SIMD, which the engine must have to load it at
// all; the SSE2 routines are compiled to it. There is nothing of 256 bits.
#include "cpu_features.h"

namespace fx {

CpuFeatures ProcessorFeatures() {
    CpuFeatures features;
    features.sse2 = true;
    return features;
}

}  // namespace fx
