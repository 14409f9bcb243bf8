/*
 * Passes the processor's reported features to the per-processor AvailableBlits and picks from its
 * list.
 */
#include "blit_select.h"

namespace fallpetal {

int AvailableBlits(BlitKernels (&variants)[kMaxBlitVariants]) {
    return AvailableBlits(fx::ProcessorFeatures(), variants);
}

BlitKernels SelectBlits(const fx::CpuFeatures& cpu) {
    BlitKernels variants[kMaxBlitVariants];
    // The last entry filled; a count of 1 gives index 0, the plain reference.
    return variants[AvailableBlits(cpu, variants) - 1];
}

BlitKernels SelectBlits() {
    return SelectBlits(fx::ProcessorFeatures());
}

}  // namespace fallpetal
