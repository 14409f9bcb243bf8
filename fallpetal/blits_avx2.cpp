#include "blits_avx2.h"

#include <immintrin.h>

#include <cstring>

#include "blits_sse2.h"
#include "packed_pictures.h"
#include "petal_drawing.h"

namespace fallpetal {

namespace {

// Per 128-bit lane: the colour bytes of four words, packed into bytes 0..11; bytes 12..15 zero.
__m128i LanePacking() {
    return _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
}

// Per 128-bit lane: each word's top byte three times, where LanePacking puts its colour.
__m128i LaneFlags() {
    return _mm_setr_epi8(3, 3, 3, 7, 7, 7, 11, 11, 11, 15, 15, 15, -1, -1, -1, -1);
}

// Eight words' bytes picked by a lane pattern, as eight screen pixels in bytes 0..23; bytes
// 24..31 zero.
__m256i PackEight(__m256i words, __m128i lanePattern) {
    const __m256i packed = _mm256_shuffle_epi8(words, _mm256_broadcastsi128_si256(lanePattern));
    // The upper lane's 12 bytes move down beside the lower lane's; two zero words follow.
    return _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
}

__m256i PackColours(__m256i words) {
    return PackEight(words, LanePacking());
}

// Bit 7 of each byte of a visible pixel's three is bit 31 of its word, all that blendv reads.
__m256i VisibleBytes(__m256i words) {
    return PackEight(words, LaneFlags());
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

// The key blit's steps: visible pixels replace the screen's.
struct KeySteps {
    static __m256i Eight(__m256i words, __m256i screen) {
        return _mm256_blendv_epi8(screen, PackColours(words), VisibleBytes(words));
    }
    static __m128i Four(__m128i words, __m128i screen) {
        return _mm_blendv_epi8(screen, PackFour(words), _mm_shuffle_epi8(words, LaneFlags()));
    }
    static constexpr BlitRoutine kPlain = KeyBlit;
};

// The add blit's steps: every word's colour added with saturation (a word of 0 adds nothing).
struct AddSteps {
    static __m256i Eight(__m256i words, __m256i screen) {
        return _mm256_adds_epu8(screen, PackColours(words));
    }
    static __m128i Four(__m128i words, __m128i screen) {
        return _mm_adds_epu8(screen, PackFour(words));
    }
    static constexpr BlitRoutine kPlain = AddBlit;
};

// How a row of cols pixels is split, the same for every row of a blit: eight-pixel steps
// with a row's slack for ScreenAhead, then at most one exact eight, one exact four and 1..3
// pixels for the plain blit.
struct RowPlan {
    explicit RowPlan(int32_t cols)
        : ahead(cols >= 11 ? (cols - 3) / 8 : 0),
          exactEight(cols - 8 * ahead >= 8),
          four((cols - 8 * ahead) % 8 >= 4),
          last(cols % 4),
          lastAt(cols - cols % 4) {}
    int32_t ahead;
    bool exactEight;
    bool four;
    int32_t last;
    int32_t lastAt;
};

template <typename Steps>
void BlitRows(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
              ptrdiff_t destStride, int32_t cols, int32_t rows) {
    const RowPlan plan(cols);
    for (int32_t j = 0; j < rows; ++j, source += sourceStride, dest += destStride) {
        const uint32_t* words = source;
        unsigned char* pixel = dest;
        for (int32_t n = 0; n < plan.ahead; ++n, words += 8, pixel += 24) {
            StoreEight(pixel, Steps::Eight(Words(words), ScreenAhead(pixel)));
        }
        if (plan.exactEight) {
            StoreEight(pixel, Steps::Eight(Words(words), LoadEight(pixel)));
            words += 8;
            pixel += 24;
        }
        if (plan.four) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
            StoreFour(pixel, Steps::Four(four, LoadFour(pixel)));
        }
        if (plan.last != 0)
            Steps::kPlain(source + plan.lastAt, 0, dest + 3 * plan.lastAt, 0, plan.last, 1);
    }
}

__m256i Load32(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

void Store32(unsigned char* at, __m256i bytes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
}

struct PackedKeyStep {
    static __m256i Apply(__m256i screen, const unsigned char* colour, const unsigned char* visible,
                         ptrdiff_t at) {
        return _mm256_blendv_epi8(screen, Load32(colour + at), Load32(visible + at));
    }
    static constexpr PackedBlitRoutine kNarrow = PackedKeyBlitSse2;
};

struct PackedAddStep {
    static __m256i Apply(__m256i screen, const unsigned char* colour, const unsigned char*,
                         ptrdiff_t at) {
        return _mm256_adds_epu8(screen, Load32(colour + at));
    }
    static constexpr PackedBlitRoutine kNarrow = PackedAddBlitSse2;
};

// Rows of 32 bytes and more in steps of 32; a row's last step ends at its last byte and
// overlaps the step before it, computed from the screen bytes as they were before the row.
// Narrower rows go 16 bytes at a time.
template <typename Step>
void PackedRows(const unsigned char* colour, const unsigned char* visible, ptrdiff_t sourcePitch,
                unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    if (bytes < 32) {
        Step::kNarrow(colour, visible, sourcePitch, dest, destStride, bytes, rows);
        return;
    }
    const int32_t last = bytes - 32;
    for (int32_t j = 0; j < rows; ++j) {
        const ptrdiff_t row = j * sourcePitch;  // the row's first byte in both planes
        unsigned char* d = dest + j * destStride;
        const __m256i lastScreen = Load32(d + last);
        int32_t i = 0;
        for (; i <= last; i += 32)
            Store32(d + i, Step::Apply(Load32(d + i), colour, visible, row + i));
        if (i < bytes) Store32(d + last, Step::Apply(lastScreen, colour, visible, row + last));
    }
}

}  // namespace

void PackedKeyBlitAvx2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows) {
    PackedRows<PackedKeyStep>(colour, visible, sourcePitch, dest, destStride, bytes, rows);
}

void PackedAddBlitAvx2(const unsigned char* colour, const unsigned char* visible,
                       ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                       int32_t bytes, int32_t rows) {
    PackedRows<PackedAddStep>(colour, visible, sourcePitch, dest, destStride, bytes, rows);
}

void KeyBlitAvx2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows) {
    BlitRows<KeySteps>(source, sourceStride, dest, destStride, cols, rows);
}

void AddBlitAvx2(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                 ptrdiff_t destStride, int32_t cols, int32_t rows) {
    BlitRows<AddSteps>(source, sourceStride, dest, destStride, cols, rows);
}

}  // namespace fallpetal
