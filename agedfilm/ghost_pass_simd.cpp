#include "ghost_pass_simd.h"

#include <algorithm>
#include <cstring>

#include "ghost_pass.h"
#include "ghost_span.h"
#include "grain_tables.h"

namespace agedfilm {

namespace {

inline constexpr size_t kGrainPeriodBytes = 3 * kGrainEntries;  // 256 pixels of 3 channels

// Where position `grain` of the run lies aligned to kAlignments bytes: copy s holds the run
// from position s on, and the run repeats every 768 bytes, so position grain is at (grain - s)
// mod 768 in it; s is chosen from the copies' address so that this place is aligned.
template <size_t kAlignments>
const uint8_t* AlignedRun(const uint8_t (&copies)[kAlignments][kGrainRunBytes], size_t grain) {
    static_assert(kGrainRunBytes % kAlignments == 0);
    const size_t shift = (reinterpret_cast<uintptr_t>(copies[0]) + grain) % kAlignments;
    return copies[shift] + (grain + kGrainPeriodBytes - shift) % kGrainPeriodBytes;
}

// Finishes a run whose first `done` bytes a kernel rewrote: the ToneTable does the few bytes
// left over. Answers the grain position after the run.
size_t FinishRun(const FilmState& state, size_t done, unsigned char* pixels,
                 ptrdiff_t partnerOffset, size_t bytes, size_t grain) {
    static_assert(kGrainSpanPeriod == kGrainPeriodBytes);
    for (size_t k = done; k < bytes; ++k) {
        const int32_t g = state.frameGrain[(grain + k) / 3 % kGrainEntries];
        pixels[k] = ToneOf(state, g + pixels[k] + pixels[k + partnerOffset]);
    }
    return (grain + bytes) % kGrainPeriodBytes;
}

// Blends `bytes` channel bytes in place, each with the byte partnerOffset further on, taking
// the grain from byte position `grain` (0..767) of the run on; answers the position after.
size_t BlendRun(const FilmState& state, GhostSpan span, unsigned char* pixels,
                ptrdiff_t partnerOffset, size_t bytes, size_t grain) {
    const size_t done = span(pixels, partnerOffset, bytes, AlignedRun(state.invertedGrain, grain));
    return FinishRun(state, done, pixels, partnerOffset, bytes, grain);
}

// The same with the SSE2 kernels: pairs from the pairMask and pairGrain layouts.
size_t BlendPairRunSse2(const FilmState& state, unsigned char* pixels, ptrdiff_t partnerOffset,
                        size_t bytes, size_t grain) {
    const size_t done =
        GhostPairSpanSse2(pixels, partnerOffset, bytes, AlignedRun(state.pairMask, grain),
                          AlignedRun(state.pairGrain, grain));
    return FinishRun(state, done, pixels, partnerOffset, bytes, grain);
}

// Bytes that are each their own partner, from the selfGrain layout.
size_t BlendSelfRunSse2(const FilmState& state, unsigned char* pixels, size_t bytes, size_t grain) {
    const size_t done = GhostSelfSpanSse2(pixels, bytes, AlignedRun(state.selfGrain, grain));
    return FinishRun(state, done, pixels, 0, bytes, grain);
}

uint32_t GhostRowVector(const FilmState& state, GhostSpan span, unsigned char* row,
                        ptrdiff_t partnerOffset, int32_t pairs, int32_t singles,
                        uint32_t grainIndex) {
    const size_t pairBytes = 3 * static_cast<size_t>(pairs);
    size_t grain = 3 * static_cast<size_t>(grainIndex);
    grain = BlendRun(state, span, row, partnerOffset, pairBytes, grain);
    // A pixel without a partner is its own partner: tones[g + 2c].
    BlendRun(state, span, row + pairBytes, 0, 3 * static_cast<size_t>(singles), grain);
    return (grainIndex + static_cast<uint32_t>(pairs) + static_cast<uint32_t>(singles)) &
           (kGrainEntries - 1);
}

// As GhostRowVector on the SSE2 layouts; the pixels that are their own partner (all of them
// where the offsets are 0) take the selfGrain one.
uint32_t GhostRowSse2(const FilmState& state, unsigned char* row, ptrdiff_t partnerOffset,
                      int32_t pairs, int32_t singles, uint32_t grainIndex) {
    const size_t pairBytes = 3 * static_cast<size_t>(pairs);
    size_t grain = 3 * static_cast<size_t>(grainIndex);
    grain = partnerOffset == 0 ? BlendSelfRunSse2(state, row, pairBytes, grain)
                               : BlendPairRunSse2(state, row, partnerOffset, pairBytes, grain);
    BlendSelfRunSse2(state, row + pairBytes, 3 * static_cast<size_t>(singles), grain);
    return (grainIndex + static_cast<uint32_t>(pairs) + static_cast<uint32_t>(singles)) &
           (kGrainEntries - 1);
}

uint32_t GhostRowAvx2(const FilmState& state, unsigned char* row, ptrdiff_t partnerOffset,
                      int32_t pairs, int32_t singles, uint32_t grainIndex) {
    return GhostRowVector(state, GhostSpanAvx2, row, partnerOffset, pairs, singles, grainIndex);
}

uint32_t GhostRowAvx512(const FilmState& state, unsigned char* row, ptrdiff_t partnerOffset,
                        int32_t pairs, int32_t singles, uint32_t grainIndex) {
    return GhostRowVector(state, GhostSpanAvx512, row, partnerOffset, pairs, singles, grainIndex);
}

}  // namespace

void LayOutGrainRun(FilmState& state) {
    uint8_t inverted[kGrainRunBytes + kGrainRunAlignments];
    for (size_t k = 0; k < sizeof inverted; ++k) {
        const int32_t g = state.frameGrain[k / 3 % kGrainEntries];
        inverted[k] = static_cast<uint8_t>(127 - g);  // 0..255 for g in -128..127
    }
    for (size_t shift = 0; shift < kGrainRunAlignments; ++shift) {
        std::memcpy(state.invertedGrain[shift], inverted + shift, kGrainRunBytes);
    }
}

// Lays one run out at each 16-byte alignment, byte k holding layout(g) for the FrameGrain
// value g of the pixel it is a channel of.
template <typename Layout>
void LayOutSse2Run(const FilmState& state, uint8_t (&copies)[kSse2GrainAlignments][kGrainRunBytes],
                   Layout layout) {
    uint8_t entries[kGrainEntries];
    for (size_t i = 0; i < kGrainEntries; ++i) entries[i] = layout(int32_t{state.frameGrain[i]});
    // Whole pixels from pixel 0 on, enough for the copy that starts furthest in.
    constexpr size_t kRunPixels = (kGrainRunBytes + kSse2GrainAlignments + 2) / 3;
    uint8_t run[3 * kRunPixels];
    for (size_t pixel = 0; pixel < kRunPixels; ++pixel) {
        std::memset(run + 3 * pixel, entries[pixel % kGrainEntries], 3);
    }
    for (size_t shift = 0; shift < kSse2GrainAlignments; ++shift) {
        std::memcpy(copies[shift], run + shift, kGrainRunBytes);
    }
}

void LayOutSse2GrainRuns(FilmState& state, bool withPairs) {
    // g + 1 = 2D + b: the mask is 0xFF where b = 0; the pair grain is D where b = 1, else -D.
    if (withPairs) {
        LayOutSse2Run(state, state.pairMask,
                      [](int32_t g) -> uint8_t { return ((g + 1) & 1) != 0 ? 0 : 0xFF; });
        LayOutSse2Run(state, state.pairGrain, [](int32_t g) {
            const int32_t half = (g + 1) >> 1;
            return static_cast<uint8_t>(((g + 1) & 1) != 0 ? half : -half);  // -64..63
        });
    }
    LayOutSse2Run(state, state.selfGrain, [](int32_t g) {
        return static_cast<uint8_t>(-((g + 1) >> 1));  // -64..64, as a signed byte
    });
}

void GhostPassSse2(FilmState& state, unsigned char* frameBuffer) {
    // Where the offsets can only be 0, every pixel is its own partner.
    LayOutSse2GrainRuns(state,
                        GhostBound(state.ghostLevel, state.screenWidth, state.screenHeight) > 1);
    RunGhostPass(state, frameBuffer, GhostRowSse2);
}

void GhostPassAvx2(FilmState& state, unsigned char* frameBuffer) {
    LayOutGrainRun(state);
    RunGhostPass(state, frameBuffer, GhostRowAvx2);
}

void GhostPassAvx512(FilmState& state, unsigned char* frameBuffer) {
    LayOutGrainRun(state);
    RunGhostPass(state, frameBuffer, GhostRowAvx512);
}

}  // namespace agedfilm
