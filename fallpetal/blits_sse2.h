// KeyBlit and AddBlit four pixels at a time with SSE2, which both builds have: the same bytes
// as the plain blits, proven equal to them by their test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fallpetal {

// Visible pixels (bit 31 set) replace the screen pixel, as KeyBlit.
void KeyBlitSse2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows);

// Every word's colour is added to the screen pixel with saturation, as AddBlit; a word of 0
// adds nothing either way.
void AddBlitSse2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows);

// KeyBlit and AddBlit over a PackedPicture, 16 bytes at a time.
void PackedKeyBlitSse2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows);
void PackedAddBlitSse2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows);

}  // namespace fallpetal
