// The ghost pass kernel with AVX2: 64 bytes at a time, the rest by the SSE2 kernel. This file
// alone is compiled for AVX2 and is called only where the processor has it. Only compiler
// intrinsics here: the file's meaning is the formula in ghost_span.h.
#include <immintrin.h>

#include <algorithm>

#include "ghost_span.h"

namespace agedfilm {

namespace {

// How far ahead of the partners the kernel asks for lines: the hardware prefetcher alone
// leaves an in-place pass waiting on the cache between its loads and stores, and a frame that
// comes from memory needs its lines asked for this far ahead (at 1 KiB a 3840 x 2160 pass
// took half as long again) to keep enough of them on the way.
inline constexpr ptrdiff_t kPrefetchAhead = 8192;

__m256i Blend(__m256i c, __m256i partner, __m256i half, __m256i odd) {
    const __m256i signBits = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i mean = _mm256_avg_epu8(c, partner);
    const __m256i carry = _mm256_andnot_si256(_mm256_xor_si256(c, partner), odd);
    const __m256i offset = _mm256_add_epi8(half, carry);
    // Saturating signed add on values shifted by 128 clamps the unsigned sum to 0..255.
    return _mm256_xor_si256(_mm256_adds_epi8(_mm256_xor_si256(mean, signBits), offset), signBits);
}

__m256i Load32(const void* at) {
    __m256i value = _mm256_loadu_si256(static_cast<const __m256i*>(at));
    // Keeps the value in a register: each pixel and partner is loaded once.
    asm("" : "+x"(value));
    return value;
}

// Grain vectors are 32-byte aligned: no load of them straddles a cache line.
__m256i LoadGrain32(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

void Blend32(unsigned char* at, ptrdiff_t partnerOffset, const int8_t* halfGrain,
             const uint8_t* oddGrain) {
    const __m256i blended = Blend(Load32(at), Load32(at + partnerOffset), LoadGrain32(halfGrain),
                                  LoadGrain32(oddGrain));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), blended);
}

}  // namespace

size_t GhostSpanAvx2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const int8_t* halfGrain, const uint8_t* oddGrain) {
    size_t k = 0;
    while (bytes - k >= 64) {
        // Whole 64-byte blocks within one grain period; the next stretch starts the period over.
        const size_t stretch = std::min(bytes - k, kGrainSpanPeriod) / 64 * 64;
        unsigned char* at = pixels + k;
        for (size_t j = 0; j < stretch; j += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(at + j + partnerOffset + kPrefetchAhead),
                         _MM_HINT_T0);
            Blend32(at + j, partnerOffset, halfGrain + j, oddGrain + j);
            Blend32(at + j + 32, partnerOffset, halfGrain + j + 32, oddGrain + j + 32);
        }
        k += stretch;
    }
    const size_t g = k % kGrainSpanPeriod;
    return k + GhostSpanSse2(pixels + k, partnerOffset, bytes - k, halfGrain + g, oddGrain + g);
}

}  // namespace agedfilm
