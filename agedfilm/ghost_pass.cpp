/*
 * Blends the frame with a shifted copy of itself without a second buffer. RunGhostPass draws one
 * pair of offsets per frame and walks the rows from the start of the buffer, handing each to a
 * kernel such as GhostRowScalar. A partner never lies earlier in memory than its pixel, so it
 * still holds its old value when read; walking the rows or pixels backwards would break that.
 */
#include "ghost_pass.h"

#include <algorithm>

#include "film_random.h"
#include "grain_tables.h"

namespace agedfilm {

namespace {

// A screen size as a pixel count: a negative size reported by the host holds no pixels.
int32_t PixelsOf(int32_t size) {
    return std::max(size, 0);
}

}  // namespace

uint32_t GhostBound(int32_t level, int32_t width, int32_t height) {
    // Computed in 64 bits because width + 1 could overflow. On 640 x 480, level 1000 is cut to
    // 480, giving offsets 0..479; an empty screen gives 1, so both offsets are 0.
    const int64_t fits = std::min<int64_t>(int64_t{PixelsOf(width)} + 1, PixelsOf(height));
    return static_cast<uint32_t>(std::clamp<int64_t>(level, 1, std::max<int64_t>(fits, 1)));
}

GhostOffsets DrawGhostOffsets(FilmState& state) {
    const uint32_t bound = GhostBound(state.ghostLevel, state.screenWidth, state.screenHeight);
    const auto dy = static_cast<int32_t>(FilmRandom(state, bound));
    const auto dx = static_cast<int32_t>(FilmRandom(state, bound));
    return GhostOffsets{dx, dy};
}

uint32_t GhostRowScalar(const FilmState& state, unsigned char* row, ptrdiff_t partnerOffset,
                        int32_t pairs, int32_t singles, uint32_t grainIndex) {
    unsigned char* pixel = row;
    for (int32_t n = 0; n < pairs; ++n, pixel += 3) {
        const int32_t g = state.frameGrain[grainIndex];
        grainIndex = (grainIndex + 1) & 255u;
        const unsigned char* partner = pixel + partnerOffset;
        // With grain in -128..127 and two bytes of at most 255, the sum stays in -128..637, inside
        // the 768 tones that start at -128.
        for (int c = 0; c < 3; ++c) pixel[c] = ToneOf(state, g + pixel[c] + partner[c]);
    }
    for (int32_t n = 0; n < singles; ++n, pixel += 3) {
        const int32_t g = state.frameGrain[grainIndex];
        grainIndex = (grainIndex + 1) & 255u;
        for (int c = 0; c < 3; ++c) pixel[c] = ToneOf(state, g + 2 * pixel[c]);
    }
    return grainIndex;
}

void RunGhostPass(FilmState& state, unsigned char* frameBuffer, GhostRowKernel kernel) {
    const GhostOffsets offsets = DrawGhostOffsets(state);
    const int32_t width = PixelsOf(state.screenWidth);
    const int32_t height = PixelsOf(state.screenHeight);
    const ptrdiff_t stride = ptrdiff_t{3} * width;  // rowStride, for a screen with pixels
    // For width 640, dy 2 and dx 3 this is 2 * 1920 + 9 = 3849 bytes.
    const ptrdiff_t partnerOffset = offsets.dy * stride + 3 * ptrdiff_t{offsets.dx};
    const int32_t partneredRows = height - offsets.dy;
    uint32_t grainIndex = 0;
    for (int32_t row = 0; row < height; ++row) {
        // The top rows draw no start index: the grain run goes on unbroken.
        const bool partnered = row < partneredRows;
        // Drawn before the kernel test, so that a null kernel advances the generator just as far.
        if (partnered) grainIndex = FilmRandom(state, 256);
        if (kernel == nullptr) continue;
        unsigned char* line = frameBuffer + row * stride;
        // The last dx pixels would find their partner past the end of the row, so they go in as
        // singles: with width 640 and dx 3, 637 pairs and 3 singles.
        grainIndex = partnered ? kernel(state, line, partnerOffset, width - offsets.dx, offsets.dx,
                                        grainIndex)
                               : kernel(state, line, 0, 0, width, grainIndex);
    }
}

void GhostPassDrawsOnly(FilmState& state, unsigned char* frameBuffer) {
    RunGhostPass(state, frameBuffer, nullptr);
}

void GhostPass(FilmState& state, unsigned char* frameBuffer) {
    RunGhostPass(state, frameBuffer, GhostRowScalar);
}

}  // namespace agedfilm
