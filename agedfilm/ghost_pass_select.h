// Which ghost pass a processor runs, chosen from the features it reports. What each
// processor family can run is listed in one file per family (ghost_pass_variants_x86.cpp,
// ghost_pass_variants_wasm.cpp); tests and benchmarks pass features of their own to reach
// every pass.
#pragma once

#include "cpu_features.h"
#include "film_state.h"
#include "ghost_span.h"

namespace agedfilm {

struct GhostPassVariant {
    const char* name;
    GhostPassRoutine pass;
    GhostSpan span;  // the pass's vector kernel; null for the scalar reference
};

inline constexpr int kMaxGhostPassVariants = 4;

// The passes a processor with these features can run, the scalar reference first and the
// fastest last; answers how many there are.
int AvailableGhostPasses(const fx::CpuFeatures& cpu,
                         GhostPassVariant (&variants)[kMaxGhostPassVariants]);

// The same for this processor.
int AvailableGhostPasses(GhostPassVariant (&variants)[kMaxGhostPassVariants]);

// The fastest of them, kept in FilmState at Initialize.
GhostPassRoutine SelectGhostPass(const fx::CpuFeatures& cpu);
GhostPassRoutine SelectGhostPass();

}  // namespace agedfilm
