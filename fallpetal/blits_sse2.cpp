#include "blits_sse2.h"

#include <emmintrin.h>

#include "packed_pictures.h"

namespace fallpetal {

namespace {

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

}  // namespace fallpetal
