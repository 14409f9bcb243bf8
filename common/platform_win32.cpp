// Win32 platform layer: the host's services are exports of the host's .exe.
#include <windows.h>

#include "platform.h"

namespace platform {

void* HostModule() {
    // A null name means the process's own .exe; the handle is not counted, so it needs no release.
    return reinterpret_cast<void*>(GetModuleHandleA(nullptr));
}

void* FindHostService(void* module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void* AllocatePages(size_t bytes) {
    if (bytes == 0) return nullptr;
    return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

int32_t ReleasePages(void* block, size_t) {
    // MEM_RELEASE demands size 0 and frees the whole block, so the caller's size is unused.
    return block && VirtualFree(block, 0, MEM_RELEASE) ? 1 : 0;
}

int64_t MonotonicNanoseconds() {
    LARGE_INTEGER frequency, count;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    const int64_t perSecond = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
    // Whole seconds and the rest apart, so that the product cannot overflow.
    const int64_t ticks = count.QuadPart;
    return ticks / perSecond * 1000000000 + ticks % perSecond * 1000000000 / perSecond;
}

void FormatSettingsReport(char* out, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    // The longest report just fits 62 bytes: 2 for "s|", 5 x 11 for the numbers, 4 commas and the
    // NUL.
    wsprintfA(out, "s|%d,%d,%d,%d,%d", a, b, c, d, e);
}

}  // namespace platform
