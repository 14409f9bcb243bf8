// What the processor offers beyond the build's baseline: the one place that asks it, so that
// a build for another kind of processor replaces this file alone.
#pragma once

namespace platform {

// True when the processor and the system run AVX2 code.
bool ProcessorHasAvx2();

}  // namespace platform
