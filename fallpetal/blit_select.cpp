#include "blit_select.h"

namespace fallpetal {

BlitKernels SelectBlits() {
    BlitKernels variants[kMaxBlitVariants];
    return variants[AvailableBlits(variants) - 1];
}

}  // namespace fallpetal
