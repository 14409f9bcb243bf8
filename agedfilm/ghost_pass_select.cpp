/*
 * Picks the ghost pass as the last entry that AvailableGhostPasses lists.
 */
#include "ghost_pass_select.h"

namespace agedfilm {

int AvailableGhostPasses(GhostPassVariant (&variants)[kMaxGhostPassVariants]) {
    return AvailableGhostPasses(fx::ProcessorFeatures(), variants);
}

GhostPassRoutine SelectGhostPass(const fx::CpuFeatures& cpu) {
    GhostPassVariant variants[kMaxGhostPassVariants];
    // The scalar pass is listed on each processor, so the index is at least 0.
    return variants[AvailableGhostPasses(cpu, variants) - 1].pass;
}

GhostPassRoutine SelectGhostPass() {
    return SelectGhostPass(fx::ProcessorFeatures());
}

}  // namespace agedfilm
