#include "blits_sse2.h"

#include <emmintrin.h>

#include <cstring>

#include "packed_pictures.h"
#include "petal_drawing.h"

namespace fallpetal {

namespace {

// The colour bytes of four PetalImage words, packed as four screen pixels in bytes 0..11.
__m128i PackColours(__m128i words) {
    const __m128i evenWords = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
    const __m128i oddWords = _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0);
    // Within each half: the even word's 3 bytes, then the odd word's right after them.
    const __m128i halves = _mm_or_si128(_mm_and_si128(words, evenWords),
                                        _mm_srli_epi64(_mm_and_si128(words, oddWords), 8));
    const __m128i lowHalf = _mm_set_epi32(0, 0, 0x0000FFFF, static_cast<int>(0xFFFFFFFF));
    const __m128i highHalf =
        _mm_set_epi32(0, static_cast<int>(0xFFFFFFFF), static_cast<int>(0xFFFF0000), 0);
    // The upper half's 6 bytes move down from byte 8 to byte 6.
    return _mm_or_si128(_mm_and_si128(halves, lowHalf),
                        _mm_and_si128(_mm_srli_si128(halves, 2), highHalf));
}

// Four screen pixels: 12 bytes, read and written without touching the byte after them.
__m128i LoadPixels(const unsigned char* at) {
    int32_t last;
    std::memcpy(&last, at + 8, sizeof last);
    return _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)),
                        _mm_slli_si128(_mm_cvtsi32_si128(last), 8));
}

void StorePixels(unsigned char* at, __m128i pixels) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pixels);
    const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(pixels, 8));
    std::memcpy(at + 8, &last, sizeof last);
}

__m128i Load16(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

void Store16(unsigned char* at, __m128i bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}

// The colour plane of a keyed picture is 0 where the pixel is not visible.
struct PackedKeyStep {
    static __m128i Apply(__m128i screen, const unsigned char* colour, const unsigned char* visible,
                         ptrdiff_t at) {
        return _mm_or_si128(Load16(colour + at), _mm_andnot_si128(Load16(visible + at), screen));
    }
    static constexpr PackedBlitRoutine kPlain = PackedKeyBytes;
};

struct PackedAddStep {
    static __m128i Apply(__m128i screen, const unsigned char* colour, const unsigned char*,
                         ptrdiff_t at) {
        return _mm_adds_epu8(screen, Load16(colour + at));
    }
    static constexpr PackedBlitRoutine kPlain = PackedAddBytes;
};

// Rows of 16 bytes and more in steps of 16; a row's last step ends at its last byte and
// overlaps the step before it, computed from the screen bytes as they were before the row.
template <typename Step>
void PackedRows(const unsigned char* colour, const unsigned char* visible, ptrdiff_t sourcePitch,
                unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    if (bytes < 16) {
        Step::kPlain(colour, visible, sourcePitch, dest, destStride, bytes, rows);
        return;
    }
    const int32_t last = bytes - 16;
    for (int32_t j = 0; j < rows; ++j) {
        const ptrdiff_t row = j * sourcePitch;  // the row's first byte in both planes
        unsigned char* d = dest + j * destStride;
        const __m128i lastScreen = Load16(d + last);
        int32_t i = 0;
        for (; i <= last; i += 16)
            Store16(d + i, Step::Apply(Load16(d + i), colour, visible, row + i));
        if (i < bytes) Store16(d + last, Step::Apply(lastScreen, colour, visible, row + last));
    }
}

}  // namespace

void PackedKeyBlitSse2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows) {
    PackedRows<PackedKeyStep>(colour, visible, sourcePitch, dest, destStride, bytes, rows);
}

void PackedAddBlitSse2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows) {
    PackedRows<PackedAddStep>(colour, visible, sourcePitch, dest, destStride, bytes, rows);
}

void KeyBlitSse2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows) {
    for (int32_t j = 0; j < rows; ++j) {
        const uint32_t* words = source + j * sourceStride;
        unsigned char* pixel = dest + j * destStride;
        int32_t i = 0;
        for (; i + 4 <= cols; i += 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
            // All ones in the three bytes of each visible pixel, zeros in the others.
            const __m128i visible = PackColours(_mm_srai_epi32(four, 31));
            const __m128i screen = LoadPixels(pixel + 3 * i);
            StorePixels(pixel + 3 * i, _mm_or_si128(_mm_and_si128(visible, PackColours(four)),
                                                    _mm_andnot_si128(visible, screen)));
        }
        KeyBlit(words + i, 0, pixel + 3 * i, 0, cols - i, 1);  // the last 0..3 columns
    }
}

void AddBlitSse2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows) {
    for (int32_t j = 0; j < rows; ++j) {
        const uint32_t* words = source + j * sourceStride;
        unsigned char* pixel = dest + j * destStride;
        int32_t i = 0;
        for (; i + 4 <= cols; i += 4) {
            const __m128i light =
                PackColours(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i)));
            StorePixels(pixel + 3 * i, _mm_adds_epu8(LoadPixels(pixel + 3 * i), light));
        }
        AddBlit(words + i, 0, pixel + 3 * i, 0, cols - i, 1);  // the last 0..3 columns
    }
}

}  // namespace fallpetal
