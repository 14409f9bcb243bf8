// The ghost pass kernels with SSE2, which every 32-bit Windows target has: 64 bytes at a
// time, then 16, then 8; on the SSE2 pass's own layouts, and on the inverted grain for the
// last bytes of the AVX2 kernel's spans. Only compiler intrinsics here: the file's meaning is
// the formulas in ghost_span.h.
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

__m128i SignBits() {
    return _mm_set1_epi8(static_cast<char>(0x80));
}

// clamp(mean + d) from 64 - d: a saturating signed subtraction on values shifted by 128
// clamps the unsigned result to 0..255.
__m128i AddGrain(__m128i mean, __m128i grainDown) {
    const __m128i minusD = _mm_sub_epi8(grainDown, _mm_set1_epi8(64));
    return _mm_xor_si128(_mm_subs_epi8(_mm_xor_si128(mean, SignBits()), minusD), SignBits());
}

__m128i BlendInverted(__m128i c, __m128i partner, __m128i invertedGrain) {
    const __m128i rounding = _mm_and_si128(_mm_xor_si128(c, partner), _mm_set1_epi8(1));
    return AddGrain(_mm_avg_epu8(c, partner), _mm_avg_epu8(invertedGrain, rounding));
}

// A byte that is its own partner: the mean is the byte itself, and it did not round.
__m128i BlendInvertedAlone(__m128i c, __m128i invertedGrain) {
    return AddGrain(c, _mm_avg_epu8(invertedGrain, _mm_setzero_si128()));
}

// pairMask ^ clamp(avg(c ^ pairMask, c' ^ pairMask) + pairGrain), the same way.
__m128i BlendPair(__m128i c, __m128i partner, __m128i pairMask, __m128i pairGrain) {
    const __m128i mean = _mm_avg_epu8(_mm_xor_si128(c, pairMask), _mm_xor_si128(partner, pairMask));
    const __m128i clamped = _mm_adds_epi8(_mm_xor_si128(mean, SignBits()), pairGrain);
    return _mm_xor_si128(clamped, _mm_xor_si128(pairMask, SignBits()));
}

// clamp(c - selfGrain).
__m128i BlendSelf(__m128i c, __m128i selfGrain) {
    return _mm_xor_si128(_mm_subs_epi8(_mm_xor_si128(c, SignBits()), selfGrain), SignBits());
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

// The layout a span reads, and what its bytes are blended with.
enum class Layout {
    kInverted,       // invertedGrain; the byte partnerOffset further on
    kInvertedAlone,  // invertedGrain; itself (partnerOffset 0), without the rounding bit
    kPair,           // pairMask and pairGrain; the byte partnerOffset further on
    kSelf,           // selfGrain; itself (partnerOffset 0)
};

// The grain runs a span reads: the second is pairGrain for kPair, else the first again.
struct Grain {
    const uint8_t* first;
    const uint8_t* second;
};

template <Layout kLayout>
__m128i BlendAt(const unsigned char* at, ptrdiff_t partnerOffset, const Grain& grain, size_t k,
                __m128i (*load)(const void*), __m128i (*loadGrain)(const void*)) {
    const __m128i c = load(at);
    const __m128i first = loadGrain(grain.first + k);
    if constexpr (kLayout == Layout::kSelf) {
        return BlendSelf(c, first);
    } else if constexpr (kLayout == Layout::kPair) {
        return BlendPair(c, load(at + partnerOffset), first, loadGrain(grain.second + k));
    } else if constexpr (kLayout == Layout::kInvertedAlone) {
        return BlendInvertedAlone(c, first);
    } else {
        return BlendInverted(c, load(at + partnerOffset), first);
    }
}

template <Layout kLayout>
void Blend16(unsigned char* at, ptrdiff_t partnerOffset, const Grain& grain, size_t k) {
    const __m128i blended = BlendAt<kLayout>(at, partnerOffset, grain, k, Load16, LoadAligned16);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), blended);
}

template <Layout kLayout>
size_t Span(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes, const Grain& grain) {
    size_t k = 0;
    while (bytes - k >= 64) {
        // Whole 64-byte blocks within one grain period; the next stretch starts the period over.
        const size_t stretch = std::min(bytes - k, kGrainSpanPeriod) / 64 * 64;
        unsigned char* at = pixels + k;
        for (size_t j = 0; j < stretch; j += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(at + j + partnerOffset + kPrefetchAhead),
                         _MM_HINT_T0);
            Blend16<kLayout>(at + j, partnerOffset, grain, j);
            Blend16<kLayout>(at + j + 16, partnerOffset, grain, j + 16);
            Blend16<kLayout>(at + j + 32, partnerOffset, grain, j + 32);
            Blend16<kLayout>(at + j + 48, partnerOffset, grain, j + 48);
        }
        k += stretch;
    }
    // Fewer than 64 bytes left, within the same grain period.
    size_t g = k % kGrainSpanPeriod;
    for (; k + 16 <= bytes; k += 16, g += 16) Blend16<kLayout>(pixels + k, partnerOffset, grain, g);
    if (k + 8 <= bytes) {
        unsigned char* at = pixels + k;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at),
                         BlendAt<kLayout>(at, partnerOffset, grain, g, Load8, Load8));
        k += 8;
    }
    return k;
}

}  // namespace

size_t GhostSpanSse2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const uint8_t* invertedGrain) {
    const Grain grain{invertedGrain, invertedGrain};
    if (partnerOffset == 0) return Span<Layout::kInvertedAlone>(pixels, 0, bytes, grain);
    return Span<Layout::kInverted>(pixels, partnerOffset, bytes, grain);
}

size_t GhostPairSpanSse2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                         const uint8_t* pairMask, const uint8_t* pairGrain) {
    return Span<Layout::kPair>(pixels, partnerOffset, bytes, Grain{pairMask, pairGrain});
}

size_t GhostSelfSpanSse2(unsigned char* pixels, size_t bytes, const uint8_t* selfGrain) {
    return Span<Layout::kSelf>(pixels, 0, bytes, Grain{selfGrain, selfGrain});
}

}  // namespace agedfilm
