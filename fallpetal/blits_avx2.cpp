#include "blits_avx2.h"

#include <immintrin.h>

#include "blits_sse2.h"
#include "packed_pictures.h"

namespace fallpetal {

namespace {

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

}  // namespace fallpetal
