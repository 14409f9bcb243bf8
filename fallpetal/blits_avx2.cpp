#include "blits_avx2.h"

#include <immintrin.h>

#include <cstring>

#include "petal_drawing.h"

namespace fallpetal {

namespace {

// Per 128-bit lane: the colour bytes of four words, packed into bytes 0..11; bytes 12..15 zero.
__m128i LanePacking() {
    return _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}

// The colour bytes of eight words as eight screen pixels in bytes 0..23; bytes 24..31 zero.
__m256i PackColours(__m256i words) {
    const __m256i packed = _mm256_shuffle_epi8(words, _mm256_broadcastsi128_si256(LanePacking()));
    // The upper lane's 12 bytes move down beside the lower lane's; two zero words follow.
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}

// All ones in the three bytes of each word with bit 31 set, packed as PackColours packs.
__m256i VisibleBytes(__m256i words) {
    return PackColours(_mm256_srai_epi32(words, 31));
}

// The colour bytes of four words as four screen pixels in bytes 0..11; bytes 12..15 zero.
__m128i PackFour(__m128i words) {
    return _mm_shuffle_epi8(words, LanePacking());
}

// Exactly 24 or 12 screen bytes, read and written without touching the bytes after them.
__m256i LoadEight(const unsigned char* at) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at + 16));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

void StoreEight(unsigned char* at, __m256i pixels) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm256_castsi256_si128(pixels));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16), _mm256_extracti128_si256(pixels, 1));
}

__m128i LoadFour(const unsigned char* at) {
    int32_t last;
    std::memcpy(&last, at + 8, sizeof last);
    return _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), last, 2);
}

void StoreFour(unsigned char* at, __m128i pixels) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), pixels);
    const int32_t last = _mm_extract_epi32(pixels, 2);
    std::memcpy(at + 8, &last, sizeof last);
}

__m256i Words(const uint32_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// 32 screen bytes in one load, where the row holds at least 11 pixels from here on: the 8
// bytes past the 24 used are read only, and StoreEight writes none of them, so the next step
// never loads bytes that a store before it has only just written.
__m256i ScreenAhead(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__m256i KeyEight(__m256i words, __m256i screen) {
    return _mm256_blendv_epi8(screen, PackColours(words), VisibleBytes(words));
}

__m128i KeyFour(__m128i words, __m128i screen) {
    return _mm_blendv_epi8(screen, PackFour(words), PackFour(_mm_srai_epi32(words, 31)));
}

void KeyRow(const uint32_t* words, unsigned char* pixel, int32_t cols) {
    int32_t i = 0;
    for (; i + 11 <= cols; i += 8) {
        StoreEight(pixel + 3 * i, KeyEight(Words(words + i), ScreenAhead(pixel + 3 * i)));
    }
    if (i + 8 <= cols) {
        StoreEight(pixel + 3 * i, KeyEight(Words(words + i), LoadEight(pixel + 3 * i)));
        i += 8;
    }
    if (i + 4 <= cols) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i));
        StoreFour(pixel + 3 * i, KeyFour(four, LoadFour(pixel + 3 * i)));
        i += 4;
    }
    if (i < cols) KeyBlit(words + i, 0, pixel + 3 * i, 0, cols - i, 1);  // the last 1..3 columns
}

void AddRow(const uint32_t* words, unsigned char* pixel, int32_t cols) {
    int32_t i = 0;
    for (; i + 11 <= cols; i += 8) {
        const __m256i light = PackColours(Words(words + i));
        StoreEight(pixel + 3 * i, _mm256_adds_epu8(ScreenAhead(pixel + 3 * i), light));
    }
    if (i + 8 <= cols) {
        const __m256i light = PackColours(Words(words + i));
        StoreEight(pixel + 3 * i, _mm256_adds_epu8(LoadEight(pixel + 3 * i), light));
        i += 8;
    }
    if (i + 4 <= cols) {
        const __m128i light =
            PackFour(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + i)));
        StoreFour(pixel + 3 * i, _mm_adds_epu8(LoadFour(pixel + 3 * i), light));
        i += 4;
    }
    if (i < cols) AddBlit(words + i, 0, pixel + 3 * i, 0, cols - i, 1);  // the last 1..3 columns
}

}  // namespace

void KeyBlitAvx2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows) {
    for (int32_t j = 0; j < rows; ++j)
        KeyRow(source + j * sourceStride, dest + j * destStride, cols);
}

void AddBlitAvx2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows) {
    for (int32_t j = 0; j < rows; ++j)
        AddRow(source + j * sourceStride, dest + j * destStride, cols);
}

}  // namespace fallpetal
