// The ghost passes of a build that runs the scalar reference alone, as a processor without
// SSE2 would: the WebAssembly tests build agedfilm so and compare its frames with those of
// the vector build and the native one.
#include "ghost_pass.h"
#include "ghost_pass_select.h"

namespace agedfilm {

int AvailableGhostPasses(const fx::CpuFeatures&,
                         GhostPassVariant (&variants)[kMaxGhostPassVariants]) {
    variants[0] = {"scalar", GhostPass, nullptr};
    return 1;
}

}  // namespace agedfilm
