// The vector kernels of the ghost pass. A span is a run of channel bytes of one row (or of
// the unbroken top rows) that all take their partner the same distance further on in memory,
// with the grain of each byte laid out beside it: halfGrain = g >> 1 and oddGrain = g & 1 for
// that byte's FrameGrain value g.
//
// Each byte becomes tones[g + c + c'] with c its value and c' its partner's. With
// a = (c + c' + 1) >> 1 (rounded-up mean) and r = (c ^ c') & 1 (the rounding bit), that is
// clamp(a + (g >> 1) + ((g & 1) & ~r), 0, 255): 8-bit arithmetic with a saturating add.
#pragma once

#include <cstddef>
#include <cstdint>

namespace agedfilm {

// Rewrites the span in place up to its last few bytes (fewer than 8) and returns how many
// bytes it rewrote; the caller finishes the rest. Partners lie at pixels + partnerOffset
// (0 or more). The grain repeats every kGrainSpanPeriod bytes: byte k takes halfGrain[k mod
// kGrainSpanPeriod] and oddGrain[k mod kGrainSpanPeriod], so a span of any length reads at
// most kGrainSpanPeriod bytes of each; both are 32-byte aligned. Nothing outside the span,
// its partners and that much grain is read or written (but lines ahead of the partners may
// be prefetched).
inline constexpr size_t kGrainSpanPeriod = 768;  // 256 pixels of 3 channels

using GhostSpan = size_t (*)(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                             const int8_t* halfGrain, const uint8_t* oddGrain);

size_t GhostSpanSse2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const int8_t* halfGrain, const uint8_t* oddGrain);

// Only where the processor has AVX2.
size_t GhostSpanAvx2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const int8_t* halfGrain, const uint8_t* oddGrain);

}  // namespace agedfilm
