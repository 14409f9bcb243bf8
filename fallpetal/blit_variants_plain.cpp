// The blits of a build that runs the plain reference alone, as a processor without SSE2
// would: the WebAssembly tests build fallpetal so and compare its frames with those of the
// vector build and the native one.
#include "blit_select.h"

namespace fallpetal {

int AvailableBlits(const fx::CpuFeatures&, BlitKernels (&variants)[kMaxBlitVariants]) {
    variants[0] = {"plain", nullptr, nullptr};
    return 1;
}

}  // namespace fallpetal
