// AddBlit four pixels at a time with SSE2, which both builds have: the same bytes as AddBlit
// (a word of 0 adds nothing either way), proven equal to it by its test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fallpetal {

void AddBlitSse2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows);

}  // namespace fallpetal
