#include "ghost_pass_select.h"

namespace agedfilm {

GhostPassRoutine SelectGhostPass() {
    GhostPassVariant variants[kMaxGhostPassVariants];
    return variants[AvailableGhostPasses(variants) - 1].pass;
}

}  // namespace agedfilm
