// KeyBlit and AddBlit over a PackedPicture 32 bytes at a time with AVX2, for processors that
// have it: the same bytes as the plain blits over the PetalImage, proven equal to them by
// their test. Built for AVX2 alone and run only where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fallpetal {

void PackedKeyBlitAvx2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows);
void PackedAddBlitAvx2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows);

}  // namespace fallpetal
