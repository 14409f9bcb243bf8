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

// clamp(mean + d) from 64 - d: a saturating signed subtraction on values shifted by 128
// clamps the unsigned result to 0..255.
__m128i AddGrain(__m128i mean, __m128i grainDown) {
    const __m128i signBits = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i minusD = _mm_sub_epi8(grainDown, _mm_set1_epi8(64));
    return _mm_xor_si128(_mm_subs_epi8(_mm_xor_si128(mean, signBits), minusD), signBits);
}

__m128i Blend(__m128i c, __m128i partner, __m128i invertedGrain) {
    const __m128i rounding = _mm_and_si128(_mm_xor_si128(c, partner), _mm_set1_epi8(1));
    return AddGrain(_mm_avg_epu8(c, partner), _mm_avg_epu8(invertedGrain, rounding));
}

// A byte that is its own partner: the mean is the byte itself, and it did not round.
__m128i BlendAlone(__m128i c, __m128i invertedGrain) {
    return AddGrain(c, _mm_avg_epu8(invertedGrain, _mm_setzero_si128()));
}

// The same from selfGrain = -d, laid out for it: only the clamped addition is left.
__m128i BlendSelf(__m128i c, __m128i minusD) {
    const __m128i signBits = _mm_set1_epi8(static_cast<char>(0x80));
    return _mm_xor_si128(_mm_subs_epi8(_mm_xor_si128(c, signBits), minusD), signBits);
}

__m128i Load16(const void* at) {
    __m128i value = _mm_loadu_si128(static_cast<const __m128i*>(at));
    // Keeps the value in a register: without this the compiler loads each pixel twice, and
    // the loads, not the arithmetic, then set the pace.
    KeepInRegister(value);
    return value;
}

// Grain vectors are aligned, so the arithmetic can take them straight from memory.
__m128i LoadAligned16(const void* at) {
    return _mm_load_si128(static_cast<const __m128i*>(at));
}

__m128i Load8(const void* at) {
    return _mm_loadl_epi64(static_cast<const __m128i*>(at));
}

// What a span's bytes are blended with, and which grain layout it reads.
enum class Partner {
    kOther,      // the byte partnerOffset further on; invertedGrain
    kAlone,      // itself (partnerOffset 0): neither the partner's load nor the rounding bit
    kSelfGrain,  // itself, with the grain as selfGrain
};

template <Partner kPartner>
__m128i BlendAt(__m128i c, const unsigned char* partner, __m128i grain,
                __m128i (*load)(const void*)) {
    if constexpr (kPartner == Partner::kSelfGrain) {
        return BlendSelf(c, grain);
    } else if constexpr (kPartner == Partner::kAlone) {
        return BlendAlone(c, grain);
    } else {
        return Blend(c, load(partner), grain);
    }
}

template <Partner kPartner>
void Blend16(unsigned char* at, ptrdiff_t partnerOffset, const uint8_t* grain) {
    const __m128i blended =
        BlendAt<kPartner>(Load16(at), at + partnerOffset, LoadAligned16(grain), Load16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), blended);
}

template <Partner kPartner>
size_t Span(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes, const uint8_t* grain) {
    size_t k = 0;
    while (bytes - k >= 64) {
        // Whole 64-byte blocks within one grain period; the next stretch starts the period over.
        const size_t stretch = std::min(bytes - k, kGrainSpanPeriod) / 64 * 64;
        unsigned char* at = pixels + k;
        for (size_t j = 0; j < stretch; j += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(at + j + partnerOffset + kPrefetchAhead),
                         _MM_HINT_T0);
            Blend16<kPartner>(at + j, partnerOffset, grain + j);
            Blend16<kPartner>(at + j + 16, partnerOffset, grain + j + 16);
            Blend16<kPartner>(at + j + 32, partnerOffset, grain + j + 32);
            Blend16<kPartner>(at + j + 48, partnerOffset, grain + j + 48);
        }
        k += stretch;
    }
    // Fewer than 64 bytes left, within the same grain period.
    size_t g = k % kGrainSpanPeriod;
    for (; k + 16 <= bytes; k += 16, g += 16) {
        Blend16<kPartner>(pixels + k, partnerOffset, grain + g);
    }
    if (k + 8 <= bytes) {
        unsigned char* at = pixels + k;
        const __m128i blended =
            BlendAt<kPartner>(Load8(at), at + partnerOffset, Load8(grain + g), Load8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), blended);
        k += 8;
    }
    return k;
}

}  // namespace

size_t GhostSpanSse2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const uint8_t* invertedGrain) {
    if (partnerOffset == 0) return Span<Partner::kAlone>(pixels, 0, bytes, invertedGrain);
    return Span<Partner::kOther>(pixels, partnerOffset, bytes, invertedGrain);
}

size_t GhostSelfSpanSse2(unsigned char* pixels, size_t bytes, const uint8_t* selfGrain) {
    return Span<Partner::kSelfGrain>(pixels, 0, bytes, selfGrain);
}

}  // namespace agedfilm
