// The ghost pass kernel with AVX-512 (F, BW and VL): 64 bytes at a time, the last bytes of the
// span through byte masks. This file alone is compiled for AVX-512 and is called only where
// the processor has it. Only compiler intrinsics here: the file's meaning is the formula in
// ghost_span.h.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "ghost_span.h"

namespace agedfilm {

namespace {

// How far ahead of the partners the kernel asks for lines, as the SSE2 and AVX2 kernels do.
inline constexpr ptrdiff_t kPrefetchAhead = 8192;
inline constexpr size_t kVector = 64;

// vpternlog's table for (a ^ b) & c, a, b and c standing for 0xF0, 0xCC and 0xAA.
inline constexpr int kXorThenAnd = (0xF0 ^ 0xCC) & 0xAA;

// clamp(mean + d) from 64 - d: a saturating signed subtraction on values shifted by 128
// clamps the unsigned result to 0..255.
__m512i AddGrain(__m512i mean, __m512i grainDown) {
    const __m512i signBits = _mm512_set1_epi8(static_cast<char>(0x80));
    const __m512i minusD = _mm512_sub_epi8(grainDown, _mm512_set1_epi8(64));
    return _mm512_xor_si512(_mm512_subs_epi8(_mm512_xor_si512(mean, signBits), minusD), signBits);
}

// kAlone: every byte is its own partner (partnerOffset 0): the mean is the byte itself, and
// it did not round.
template <bool kAlone>
__m512i Blend(__m512i c, __m512i partner, __m512i invertedGrain) {
    if constexpr (kAlone) {
        return AddGrain(c, _mm512_avg_epu8(invertedGrain, _mm512_setzero_si512()));
    } else {
        // The rounding bit (c ^ c') & 1 in one instruction.
        const __m512i rounding =
            _mm512_ternarylogic_epi32(c, partner, _mm512_set1_epi8(1), kXorThenAnd);
        return AddGrain(_mm512_avg_epu8(c, partner), _mm512_avg_epu8(invertedGrain, rounding));
    }
}

__m512i Load64(const void* at) {
    __m512i value = _mm512_loadu_si512(at);
    // Keeps the value in a register: each pixel and partner is loaded once.
    asm("" : "+v"(value));
    return value;
}

template <bool kAlone>
void Blend64(unsigned char* at, ptrdiff_t partnerOffset, const uint8_t* invertedGrain) {
    const __m512i c = Load64(at);
    const __m512i partner = kAlone ? c : Load64(at + partnerOffset);
    _mm512_storeu_si512(at, Blend<kAlone>(c, partner, _mm512_load_si512(invertedGrain)));
}

// The first `bytes` (fewer than 64) of the vector at `at`: the bytes past them are neither
// read nor written, so that the span may end anywhere, even at the end of its memory.
template <bool kAlone>
void BlendLast(unsigned char* at, ptrdiff_t partnerOffset, size_t bytes,
               const uint8_t* invertedGrain) {
    const __mmask64 mask = _mm512_cmplt_epu8_mask(
        _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45,
                        44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26,
                        25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6,
                        5, 4, 3, 2, 1, 0),
        _mm512_set1_epi8(static_cast<char>(bytes)));
    const __m512i c = _mm512_maskz_loadu_epi8(mask, at);
    const __m512i partner = kAlone ? c : _mm512_maskz_loadu_epi8(mask, at + partnerOffset);
    const __m512i grain = _mm512_maskz_loadu_epi8(mask, invertedGrain);
    _mm512_mask_storeu_epi8(at, mask, Blend<kAlone>(c, partner, grain));
}

template <bool kAlone>
size_t Span(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
            const uint8_t* invertedGrain) {
    size_t k = 0;
    while (bytes - k >= kVector) {
        // Whole 64-byte blocks within one grain period; the next stretch starts the period over.
        const size_t stretch = std::min(bytes - k, kGrainSpanPeriod) / kVector * kVector;
        unsigned char* at = pixels + k;
        for (size_t j = 0; j < stretch; j += kVector) {
            _mm_prefetch(reinterpret_cast<const char*>(at + j + partnerOffset + kPrefetchAhead),
                         _MM_HINT_T0);
            Blend64<kAlone>(at + j, partnerOffset, invertedGrain + j);
        }
        k += stretch;
    }
    if (k < bytes) {
        BlendLast<kAlone>(pixels + k, partnerOffset, bytes - k,
                          invertedGrain + k % kGrainSpanPeriod);
    }
    return bytes;
}

}  // namespace

size_t GhostSpanAvx512(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                       const uint8_t* invertedGrain) {
    if (partnerOffset == 0) return Span<true>(pixels, 0, bytes, invertedGrain);
    return Span<false>(pixels, partnerOffset, bytes, invertedGrain);
}

}  // namespace agedfilm
