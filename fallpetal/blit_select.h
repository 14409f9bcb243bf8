// Which blits a processor runs: the plain reference, SSE2, AVX2, AVX-512 (or, in WebAssembly,
// its own SIMD), each where the features it needs are there. Chosen once at Initialize, from the
// features the processor reports, and kept in PetalState. AvailableBlits is defined once per kind
// of processor (blit_variants_x86.cpp, blit_variants_wasm.cpp); tests and benchmarks pass it
// features of their own to reach every variant.
#pragma once

#include "cpu_features.h"
#include "petal_state.h"

namespace fallpetal {

inline constexpr int kMaxBlitVariants = 4;

// The variants a processor with these features can run, the plain reference first and the
// fastest last; answers how many there are.
int AvailableBlits(const fx::CpuFeatures& cpu, BlitKernels (&variants)[kMaxBlitVariants]);

// The same for this processor.
int AvailableBlits(BlitKernels (&variants)[kMaxBlitVariants]);

// The fastest of them.
BlitKernels SelectBlits(const fx::CpuFeatures& cpu);
BlitKernels SelectBlits();

}  // namespace fallpetal
