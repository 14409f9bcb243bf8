// Which blits this processor runs: the plain reference, SSE2 (every build), AVX2 (where the
// processor has it). Chosen once at Initialize and kept in PetalState. AvailableBlits is
// defined once per kind of processor (blit_variants_x86.cpp, blit_variants_wasm.cpp), the
// one place that asks the processor what it has.
#pragma once

#include "petal_state.h"

namespace fallpetal {

inline constexpr int kMaxBlitVariants = 3;

// The variants this processor can run, the plain reference first and the fastest last;
// answers how many there are.
int AvailableBlits(BlitKernels (&variants)[kMaxBlitVariants]);

// The fastest of them.
BlitKernels SelectBlits();

}  // namespace fallpetal
