#include "blit_select.h"

#include "blits_avx2.h"
#include "blits_sse2.h"
#include "cpu_features.h"
#include "petal_drawing.h"

namespace fallpetal {

int AvailableBlits(BlitKernels (&variants)[kMaxBlitVariants]) {
    int count = 0;
    variants[count++] = {"plain", KeyBlit, AddBlit, nullptr, nullptr};
    // SSE2 is the baseline of every build.
    variants[count++] = {"sse2", KeyBlitSse2, AddBlitSse2, PackedKeyBlitSse2, PackedAddBlitSse2};
    if (platform::ProcessorHasAvx2()) {
        variants[count++] = {"avx2", KeyBlitAvx2, AddBlitAvx2, PackedKeyBlitAvx2,
                             PackedAddBlitAvx2};
    }
    return count;
}

BlitKernels SelectBlits() {
    BlitKernels variants[kMaxBlitVariants];
    return variants[AvailableBlits(variants) - 1];
}

}  // namespace fallpetal
