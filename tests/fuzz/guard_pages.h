// Whole pages from the operating system, and turning some of them into guard pages that
// fault on any access. One implementation file per platform.
#pragma once

#include <cstddef>

namespace guarded {

size_t PageSize();
// Readable and writable pages; aborts the program when none can be had.
void* MapPages(size_t bytes);
void UnmapPages(void* block, size_t bytes);
// Makes the pages inaccessible: any read or write faults at once.
void ProtectPages(void* block, size_t bytes);
// Makes protected pages readable and writable again, their contents as they were.
void UnprotectPages(void* block, size_t bytes);

}  // namespace guarded
