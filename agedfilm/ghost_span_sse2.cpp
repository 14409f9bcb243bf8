// The ghost pass kernel on 16 bytes at a time with SSE2, which every 32-bit Windows target
// has. Only compiler intrinsics here: the file's meaning is the formula in ghost_span.h.
#include <emmintrin.h>

#include "ghost_span.h"

namespace agedfilm {

size_t GhostSpanSse2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const int8_t* halfGrain, const uint8_t* oddGrain) {
    const __m128i signBits = _mm_set1_epi8(static_cast<char>(0x80));
    const size_t whole = bytes / 16 * 16;
    for (size_t k = 0; k < whole; k += 16) {
        unsigned char* at = pixels + k;
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i partner =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + partnerOffset));
        const __m128i half = _mm_loadu_si128(reinterpret_cast<const __m128i*>(halfGrain + k));
        const __m128i odd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(oddGrain + k));
        const __m128i mean = _mm_avg_epu8(c, partner);
        const __m128i carry = _mm_andnot_si128(_mm_xor_si128(c, partner), odd);
        const __m128i offset = _mm_add_epi8(half, carry);
        // Saturating signed add on values shifted by 128 clamps the unsigned sum to 0..255.
        const __m128i shifted = _mm_adds_epi8(_mm_xor_si128(mean, signBits), offset);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_xor_si128(shifted, signBits));
    }
    return whole;
}

}  // namespace agedfilm
