// The processor features the plug-ins choose their vector routines by. The shipped plug-ins
// ask the processor (ProcessorFeatures, one file per processor family); tests and benchmarks
// hand the selectors a CpuFeatures of their own, so that every variant the build holds is
// chosen and checked on any machine that runs it, and so that a variant is shown to be left
// out where a feature it needs is missing.
#pragma once

namespace fx {

struct CpuFeatures {
    bool sse2 = false;
    bool avx = false;   // 256-bit floating point only: not enough for the AVX2 routines
    bool avx2 = false;  // 256-bit integer vectors, with the system saving their registers
    // AVX-512 F, BW and VL: 512-bit integer vectors and byte masks at every width, with the
    // system saving the mask and 512-bit registers.
    bool avx512 = false;
};

// What this processor and its system support.
CpuFeatures ProcessorFeatures();

}  // namespace fx
