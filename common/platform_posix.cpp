// POSIX platform layer: the host's services are symbols exported by the main executable.
#include <dlfcn.h>
#include <sys/mman.h>

#include <cstdio>

#include "platform.h"

namespace platform {

void* HostModule() {
    return dlopen(nullptr, RTLD_LAZY);
}

void* FindHostService(void* module, const char* name) {
    return module ? dlsym(module, name) : nullptr;
}

void* AllocatePages(size_t bytes) {
    if (bytes == 0) return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

int32_t ReleasePages(void* block, size_t bytes) {
    return block && munmap(block, bytes) == 0 ? 1 : 0;
}

void FormatSettingsReport(char* out, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    std::snprintf(out, 62, "s|%d,%d,%d,%d,%d", a, b, c, d, e);
}

}  // namespace platform
