// The vector kernels of the ghost pass. A span is a run of channel bytes of one row (or of
// the unbroken top rows) that all take their partner the same distance further on in memory,
// with the grain of each byte laid out beside it as invertedGrain = 127 - g for that byte's
// FrameGrain value g (one unsigned byte: 0..255 for g in -128..127).
//
// Each byte becomes tones[g + c + c'] = clamp((c + c' + g + 1) >> 1, 0, 255) with c its value
// and c' its partner's. With a = (c + c' + 1) >> 1 (the rounded-up mean) and r = (c ^ c') & 1
// (the bit the mean rounded up), that is clamp(a + d) for d = (g + 1 - r) >> 1, and
//   (invertedGrain + r + 1) >> 1 = 64 - d,
// the rounded-up mean of the inverted grain and r: 8-bit arithmetic throughout (an unsigned
// mean, one subtraction and a saturating signed subtraction), one grain byte per channel byte.
// A byte that is its own partner (c' = c, so r = 0) becomes clamp(c + d). Its kernel can
// also read the grain laid out as selfGrain = -d = -((g + 1) >> 1) (a signed byte, -64..64),
// which leaves only the clamped addition: three operations where the inverted grain takes
// five.
#pragma once

#include <cstddef>
#include <cstdint>

namespace agedfilm {

// Rewrites the span in place up to its last few bytes (fewer than 8) and returns how many
// bytes it rewrote; the caller finishes the rest. Partners lie at pixels + partnerOffset
// (0 or more). The grain repeats every kGrainSpanPeriod bytes: byte k takes invertedGrain[k
// mod kGrainSpanPeriod], so a span of any length reads at most kGrainSpanPeriod bytes of it;
// it is 64-byte aligned. Nothing outside the span, its partners and that much grain is read or
// written (but lines ahead of the partners may be prefetched).
inline constexpr size_t kGrainSpanPeriod = 768;  // 256 pixels of 3 channels

using GhostSpan = size_t (*)(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                             const uint8_t* invertedGrain);

size_t GhostSpanSse2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const uint8_t* invertedGrain);

// A span whose bytes are each their own partner, its grain read as selfGrain (byte k takes
// selfGrain[k mod kGrainSpanPeriod], 16-byte aligned); otherwise as GhostSpan.
using GhostSelfSpan = size_t (*)(unsigned char* pixels, size_t bytes, const uint8_t* selfGrain);

size_t GhostSelfSpanSse2(unsigned char* pixels, size_t bytes, const uint8_t* selfGrain);

// Only where the processor has AVX2.
size_t GhostSpanAvx2(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                     const uint8_t* invertedGrain);

// Only where the processor has AVX-512 F, BW and VL. Rewrites the whole span: its last bytes
// are read and written through byte masks.
size_t GhostSpanAvx512(unsigned char* pixels, ptrdiff_t partnerOffset, size_t bytes,
                       const uint8_t* invertedGrain);

}  // namespace agedfilm
