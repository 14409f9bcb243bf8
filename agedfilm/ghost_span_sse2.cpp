// The ghost pass kernel with SSE2, which every 32-bit Windows target has: 64 bytes at a time,
// then 16, then 8. Only compiler intrinsics here: the file's meaning is the formula in
// ghost_span.h.
#include <emmintrin.h>

#include <algorithm>

#include "ghost_span.h"
#include "keep_in_register.h"

namespace agedfilm {

namespace {

// How far ahead of the partners the kernel asks for lines: the hardware prefetcher alone
// leaves an in-place pass waiting on the cache between its loads and stores, and a frame that
// comes from memory needs its lines asked for this far ahead (at 1 KiB a 3840 x 2160 pass
// took half as long again) to keep enough of them on the way.
inline constexpr ptrdiff_t kPrefetchAhead = 8192;

__m128i Blend(__m128i c, __m128i partner, __m128i half, __m128i odd) {
    const __m128i signBits = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i mean = _mm_avg_epu8(c, partner);
    const __m128i carry = _mm_andnot_si128(_mm_xor_si128(c, partner), odd);
    const __m128i offset = _mm_add_epi8(half, carry);
    // Saturating signed add on values shifted by 128 clamps the unsigned sum to 0..255.
    return _mm_xor_si128(_mm_adds_epi8(_mm_xor_si128(mean, signBits), offset), signBits);
}

__m128i Load16(const void* at) {
    __m128i value = _mm_loadu_si128(static_cast<const __m128i*>(at));
    // Keeps the value in a register: without this the compiler loads each pixel twice, and
    // the loads, not the arithmetic, then set the pace.
    KeepInRegister(value);
    return value;
}

// Grain vectors are 16-byte aligned, so the arithmetic can take them straight from memory.
__m128i LoadAligned16(const void* at) {
    return _mm_load_si128(static_cast<const __m128i*>(at));
}

__m128i Load8(const void* at) {
    return _mm_loadl_epi64(static_cast<const __m128i*>(at));
}

void Blend16(unsigned char* at, ptrdiff_t partnerOffset, const int8_t* halfGrain,
             const uint8_t* oddGrain) {
    const __m128i blended = Blend(Load16(at), Load16(at + partnerOffset), LoadAligned16(halfGrain),
                                  LoadAligned16(oddGrain));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), blended);
}

}  // namespace

size_t GhostSpanSse2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const int8_t* halfGrain, const uint8_t* oddGrain) {
    size_t k = 0;
    while (bytes - k >= 64) {
        // Whole 64-byte blocks within one grain period; the next stretch starts the period over.
        const size_t stretch = std::min(bytes - k, kGrainSpanPeriod) / 64 * 64;
        unsigned char* at = pixels + k;
        for (size_t j = 0; j < stretch; j += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(at + j + partnerOffset + kPrefetchAhead),
                         _MM_HINT_T0);
            Blend16(at + j, partnerOffset, halfGrain + j, oddGrain + j);
            Blend16(at + j + 16, partnerOffset, halfGrain + j + 16, oddGrain + j + 16);
            Blend16(at + j + 32, partnerOffset, halfGrain + j + 32, oddGrain + j + 32);
            Blend16(at + j + 48, partnerOffset, halfGrain + j + 48, oddGrain + j + 48);
        }
        k += stretch;
    }
    // Fewer than 64 bytes left, within the same grain period.
    size_t g = k % kGrainSpanPeriod;
    for (; k + 16 <= bytes; k += 16, g += 16) {
        Blend16(pixels + k, partnerOffset, halfGrain + g, oddGrain + g);
    }
    if (k + 8 <= bytes) {
        unsigned char* at = pixels + k;
        const __m128i blended =
            Blend(Load8(at), Load8(at + partnerOffset), Load8(halfGrain + g), Load8(oddGrain + g));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), blended);
        k += 8;
    }
    return k;
}

}  // namespace agedfilm
