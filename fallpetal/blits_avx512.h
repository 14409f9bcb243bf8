// KeyBlit and AddBlit over a PackedPicture 64 bytes at a time with AVX-512 (F, BW and VL),
// for processors that have it: the same bytes as the plain blits over the PetalImage, proven
// equal to them by their test. A row's last bytes go through byte masks instead of an
// overlapping step, and the key blits write only the visible bytes, never reading the screen.
// Built for AVX-512 alone and run only where the processor has it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fallpetal {

// The key blit over the mask bits (MaskedKeyRoutine), and over the visibility plane for a
// picture packed without them.
void MaskedKeyBlitAvx512(const unsigned char* colour, ptrdiff_t sourcePitch,
                         const unsigned char* mask, ptrdiff_t maskPitch, int32_t firstBit,
                         unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows);
void PackedKeyBlitAvx512(const unsigned char* colour, const unsigned char* visible,
                         ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                         int32_t bytes, int32_t rows);
void PackedAddBlitAvx512(const unsigned char* colour, const unsigned char* visible,
                         ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                         int32_t bytes, int32_t rows);

}  // namespace fallpetal
