// The ghost pass kernel on 32 bytes at a time with AVX2. This file alone is compiled for
// AVX2 and is called only where the processor has it. Only compiler intrinsics here: the
// file's meaning is the formula in ghost_span.h.
#include <immintrin.h>

#include "ghost_span.h"

namespace agedfilm {

size_t GhostSpanAvx2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const int8_t* halfGrain, const uint8_t* oddGrain) {
    const __m256i signBits = _mm256_set1_epi8(static_cast<char>(0x80));
    const size_t whole = bytes / 32 * 32;
    for (size_t k = 0; k < whole; k += 32) {
        unsigned char* at = pixels + k;
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i partner =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + partnerOffset));
        const __m256i half = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(halfGrain + k));
        const __m256i odd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(oddGrain + k));
        const __m256i mean = _mm256_avg_epu8(c, partner);
        const __m256i carry = _mm256_andnot_si256(_mm256_xor_si256(c, partner), odd);
        const __m256i offset = _mm256_add_epi8(half, carry);
        // Saturating signed add on values shifted by 128 clamps the unsigned sum to 0..255.
        const __m256i shifted = _mm256_adds_epi8(_mm256_xor_si256(mean, signBits), offset);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_xor_si256(shifted, signBits));
    }
    return whole;
}

}  // namespace agedfilm
