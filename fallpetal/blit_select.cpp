#include "blit_select.h"

#include "blits_avx2.h"
#include "blits_sse2.h"
#include "cpu_features.h"
#include "petal_drawing.h"

namespace fallpetal {

int AvailableBlits(BlitKernels (&variants)[kMaxBlitVariants]) {
    int count = 0;
    variants[count++] = {"plain", KeyBlit, AddBlit};
    variants[count++] = {"sse2", KeyBlitSse2, AddBlitSse2};  // the baseline of every build
    if (platform::ProcessorHasAvx2()) variants[count++] = {"avx2", KeyBlitAvx2, AddBlitAvx2};
    return count;
}

BlitKernels SelectBlits() {
    BlitKernels variants[kMaxBlitVariants];
    return variants[AvailableBlits(variants) - 1];
}

}  // namespace fallpetal
