// Which ghost pass this processor runs. What the processor has is asked in one file per
// processor family (ghost_pass_variants_x86.cpp, ghost_pass_variants_wasm.cpp).
#pragma once

#include "film_state.h"
#include "ghost_span.h"

namespace agedfilm {

struct GhostPassVariant {
    const char* name;
    GhostPassRoutine pass;
    GhostSpan span;  // the pass's vector kernel; null for the scalar reference
};

inline constexpr int kMaxGhostPassVariants = 3;

// The passes this processor can run, the scalar reference first and the fastest last;
// answers how many there are.
int AvailableGhostPasses(GhostPassVariant (&variants)[kMaxGhostPassVariants]);

// The fastest of them, kept in FilmState at Initialize.
GhostPassRoutine SelectGhostPass();

}  // namespace agedfilm
