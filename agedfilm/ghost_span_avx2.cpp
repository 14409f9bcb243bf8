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

// clamp(mean + d) from 64 - d: a saturating signed subtraction on values shifted by 128
// clamps the unsigned result to 0..255.
__m256i AddGrain(__m256i mean, __m256i grainDown) {
    const __m256i signBits = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i minusD = _mm256_sub_epi8(grainDown, _mm256_set1_epi8(64));
    return _mm256_xor_si256(_mm256_subs_epi8(_mm256_xor_si256(mean, signBits), minusD), signBits);
}

__m256i Load32(const void* at) {
    __m256i value = _mm256_loadu_si256(static_cast<const __m256i*>(at));
    // Keeps the value in a register: each pixel and partner is loaded once.
    asm("" : "+x"(value));
    return value;
}

// Grain vectors are aligned: no load of them straddles a cache line.
__m256i LoadGrain32(const void* at) {
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// kAlone: every byte is its own partner (partnerOffset 0): the mean is the byte itself, and
// it did not round.
template <bool kAlone>
void Blend32(unsigned char* at, ptrdiff_t partnerOffset, const uint8_t* invertedGrain) {
    const __m256i c = Load32(at);
    const __m256i grain = LoadGrain32(invertedGrain);
    __m256i blended;
    if constexpr (kAlone) {
        blended = AddGrain(c, _mm256_avg_epu8(grain, _mm256_setzero_si256()));
    } else {
        const __m256i partner = Load32(at + partnerOffset);
        const __m256i rounding =
            _mm256_and_si256(_mm256_xor_si256(c, partner), _mm256_set1_epi8(1));
        blended = AddGrain(_mm256_avg_epu8(c, partner), _mm256_avg_epu8(grain, rounding));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), blended);
}

template <bool kAlone>
size_t Span(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
            const uint8_t* invertedGrain) {
    size_t k = 0;
    while (bytes - k >= 64) {
        // Whole 64-byte blocks within one grain period; the next stretch starts the period over.
        const size_t stretch = std::min(bytes - k, kGrainSpanPeriod) / 64 * 64;
        unsigned char* at = pixels + k;
        for (size_t j = 0; j < stretch; j += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(at + j + partnerOffset + kPrefetchAhead),
                         _MM_HINT_T0);
            Blend32<kAlone>(at + j, partnerOffset, invertedGrain + j);
            Blend32<kAlone>(at + j + 32, partnerOffset, invertedGrain + j + 32);
        }
        k += stretch;
    }
    return k;
}

}  // namespace

size_t GhostSpanAvx2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const uint8_t* invertedGrain) {
    const size_t k = partnerOffset == 0 ? Span<true>(pixels, 0, bytes, invertedGrain)
                                        : Span<false>(pixels, partnerOffset, bytes, invertedGrain);
    const size_t g = k % kGrainSpanPeriod;
    return k + GhostSpanSse2(pixels + k, partnerOffset, bytes - k, invertedGrain + g);
}

}  // namespace agedfilm
