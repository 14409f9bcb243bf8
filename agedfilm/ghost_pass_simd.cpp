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

// The same for bytes that are each their own partner, from the selfGrain layout.
size_t BlendSelfRun(const FilmState& state, GhostSelfSpan span, unsigned char* pixels, size_t bytes,
                    size_t grain) {
    const size_t done = span(pixels, bytes, AlignedRun(state.selfGrain, grain));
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

// As GhostRowVector, with the pixels that are their own partner (all of them where the
// offsets are 0) taken from the selfGrain layout.
uint32_t GhostRowSse2(const FilmState& state, unsigned char* row, ptrdiff_t partnerOffset,
                      int32_t pairs, int32_t singles, uint32_t grainIndex) {
    const size_t pairBytes = 3 * static_cast<size_t>(pairs);
    size_t grain = 3 * static_cast<size_t>(grainIndex);
    grain = partnerOffset == 0
                ? BlendSelfRun(state, GhostSelfSpanSse2, row, pairBytes, grain)
                : BlendRun(state, GhostSpanSse2, row, partnerOffset, pairBytes, grain);
    BlendSelfRun(state, GhostSelfSpanSse2, row + pairBytes, 3 * static_cast<size_t>(singles),
                 grain);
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

namespace {

// Lays the run out at each of kCopies alignments, byte k holding valueOf(g) for the FrameGrain
// value g of the pixel it is a channel of: the 256 values first, then pixel by pixel.
template <size_t kCopies>
void LayOutRun(const FilmState& state, uint8_t (&copies)[kCopies][kGrainRunBytes],
               uint8_t (*valueOf)(int32_t g)) {
    uint8_t entries[kGrainEntries];
    for (size_t i = 0; i < kGrainEntries; ++i) entries[i] = valueOf(state.frameGrain[i]);
    // Whole pixels from pixel 0 on, enough for the copy that starts furthest in.
    constexpr size_t kRunPixels = (kGrainRunBytes + kCopies + 2) / 3;
    uint8_t run[3 * kRunPixels];
    for (size_t pixel = 0; pixel < kRunPixels; ++pixel) {
        std::memset(run + 3 * pixel, entries[pixel % kGrainEntries], 3);
    }
    for (size_t shift = 0; shift < kCopies; ++shift) {
        std::memcpy(copies[shift], run + shift, kGrainRunBytes);
    }
}

}  // namespace

void LayOutGrainRun(FilmState& state) {
    // 0..255 for g in -128..127.
    LayOutRun(state, state.invertedGrain, [](int32_t g) { return static_cast<uint8_t>(127 - g); });
}

void LayOutSelfGrainRun(FilmState& state) {
    // -64..64, as a signed byte.
    LayOutRun(state, state.selfGrain,
              [](int32_t g) { return static_cast<uint8_t>(-((g + 1) >> 1)); });
}

void GhostPassSse2(FilmState& state, unsigned char* frameBuffer) {
    // Where the offsets can only be 0, every pixel is its own partner.
    if (GhostBound(state.ghostLevel, state.screenWidth, state.screenHeight) > 1) {
        LayOutGrainRun(state);
    }
    LayOutSelfGrainRun(state);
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
