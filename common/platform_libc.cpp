// The part of the platform layer that the C library gives alike on POSIX and in WebAssembly:
// pages from mmap, the settings report from snprintf, the clock from clock_gettime.
#include <sys/mman.h>
#include <time.h>

#include <cstdio>

#include "platform.h"

namespace platform {

void* AllocatePages(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

int32_t ReleasePages(void* block, size_t bytes) {
    return block && munmap(block, bytes) == 0 ? 1 : 0;
}

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void FormatSettingsReport(char* out, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    std::snprintf(out, 62, "s|%d,%d,%d,%d,%d", a, b, c, d, e);
}

}  // namespace platform
