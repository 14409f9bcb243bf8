// KeyBlit and AddBlit over a PackedPicture 16 bytes at a time with WebAssembly SIMD, for the
// WebAssembly build only: the same bytes as the plain blits over the PetalImage, proven equal
// to them by their test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fallpetal {

void PackedKeyBlitSimd128(const unsigned char* colour, const unsigned char* visible,
                          ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                          int32_t bytes, int32_t rows);
void PackedAddBlitSimd128(const unsigned char* colour, const unsigned char* visible,
                          ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                          int32_t bytes, int32_t rows);

}  // namespace fallpetal
