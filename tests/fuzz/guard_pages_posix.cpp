/*
 * Takes zeroed anonymous pages from mmap and switches their access with mprotect, which keeps the
 * contents of a page while it is closed.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "guard_pages.h"

namespace guarded {

size_t PageSize() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* MapPages(size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap signals failure with MAP_FAILED, which is not null, so a null test would let a failed
    // mapping through.
    if (block == MAP_FAILED) {
        std::fprintf(stderr, "guarded memory: cannot map %lu bytes\n",
                     static_cast<unsigned long>(bytes));
        std::abort();
    }
    return block;
}

void UnmapPages(void* block, size_t bytes) {
    munmap(block, bytes);
}

void ProtectPages(void* block, size_t bytes) {
    mprotect(block, bytes, PROT_NONE);
}

void UnprotectPages(void* block, size_t bytes) {
    mprotect(block, bytes, PROT_READ | PROT_WRITE);
}

}  // namespace guarded
