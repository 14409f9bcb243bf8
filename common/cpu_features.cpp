/*
 * Fills the compiler's processor data first, then asks it for AVX2.
 */
#include "cpu_features.h"

namespace platform {

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace platform
