/*
 * Reserves and commits pages in one VirtualAlloc call and switches their access with
 * VirtualProtect, which leaves them committed with their contents.
 */
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "guard_pages.h"

namespace guarded {

size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void* MapPages(size_t bytes) {
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block == nullptr) {
        std::fprintf(stderr, "guarded memory: cannot map %u bytes\n", static_cast<unsigned>(bytes));
        std::abort();
    }
    return block;
}

void UnmapPages(void* block, size_t) {
    // MEM_RELEASE demands a size of 0 and the address VirtualAlloc returned, so a block can only
    // be released whole.
    VirtualFree(block, 0, MEM_RELEASE);
}

void ProtectPages(void* block, size_t bytes) {
    DWORD previous = 0;
    VirtualProtect(block, bytes, PAGE_NOACCESS, &previous);
}

void UnprotectPages(void* block, size_t bytes) {
    DWORD previous = 0;
    VirtualProtect(block, bytes, PAGE_READWRITE, &previous);
}

}  // namespace guarded
