/*
 * Scatters sprite specks that crowd towards the screen edges. BuildEdgeTable derives a table of
 * squared distances and two index bounds from the screen size, and SetDustSprite caches the
 * sprite's measures. DrawDust relies on both, drawing random indices that SpeckCorner turns into
 * coordinates.
 */
#include "dust.h"

#include <bit>

#include "count_table.h"
#include "film_random.h"

namespace agedfilm {

namespace {

// The parity picks the side of the screen without an extra draw: index 3 has two 1 bits and is
// even, index 4 has one and is odd.
bool EvenOnes(uint32_t index) {
    return std::popcount(index & 0xFFu) % 2 == 0;
}

}  // namespace

void BuildEdgeTable(FilmState& state) {
    const uint32_t halfWidth = static_cast<uint32_t>(state.screenWidth) >> 1;
    const uint32_t halfHeight = static_cast<uint32_t>(state.screenHeight) >> 1;
    int32_t reachedHeight = kEdgeEntries;  // the first index whose entry reaches halfHeight
    int32_t reachedBoth = kEdgeEntries;    // the first that also reaches halfWidth
    // Entries grow with the square of j, so short distances come up more often. For a height of
    // 480, entry 62 is the first to reach 240; edgeCountY becomes 61 and rows use entries 0..60,
    // at most 225.
    for (int32_t j = 1; j < kEdgeEntries; ++j) {
        state.edges[j] = (j * j + 8) >> 4;
        const auto entry = static_cast<uint32_t>(state.edges[j]);
        if (entry < halfHeight) continue;
        if (reachedHeight == kEdgeEntries) reachedHeight = j;
        if (entry < halfWidth) continue;
        reachedBoth = j;
        break;
    }
    state.edgeCountY = static_cast<uint32_t>(reachedHeight - 1);
    state.edgeCountX = static_cast<uint32_t>(reachedBoth - 1);
}

void SetDustSprite(FilmState& state, int32_t sprite) {
    state.dustSprite = sprite;
    int32_t width = 0, height = 0, cells = 0;  // a missing service reports an empty sprite
    CallGetSpriteData(state.services, sprite, width, height, cells);
    state.dustHalfWidth = static_cast<uint32_t>(width) >> 1;
    state.dustHalfHeight = static_cast<uint32_t>(height) >> 1;
    state.dustCells = static_cast<uint32_t>(cells);
}

// With size 480 and half 8, indices 3 and 4 both hold distance 1, but give corners 1 - 8 = -7 and
// 479 - 8 = 471.
int32_t SpeckCorner(const FilmState& state, uint32_t index, int32_t screenSize, uint32_t half) {
    const auto distance = static_cast<uint32_t>(state.edges[index]);
    const uint32_t centre =
        EvenOnes(index) ? distance : static_cast<uint32_t>(screenSize) - distance;
    return static_cast<int32_t>(centre - half);  // 32-bit wrapping, passed to the host as is
}

void DrawDust(FilmState& state, PaintWork work) {
    const bool shown = work == PaintWork::whole && state.dustCells != 0 && state.screenWidth > 1 &&
                       state.screenHeight > 1;
    const int32_t specks = DrawCount(state, state.dustCounts);
    for (int32_t n = 0; n < specks; ++n) {
        // Separate statements fix the order of the three draws; arguments of one call could be
        // evaluated in any order.
        const uint32_t row = FilmRandom(state, state.edgeCountY);
        const uint32_t column = FilmRandom(state, state.edgeCountX);
        const auto cell = static_cast<int32_t>(FilmRandom(state, state.dustCells));
        if (!shown) continue;
        const int32_t y = SpeckCorner(state, row, state.screenHeight, state.dustHalfHeight);
        const int32_t x = SpeckCorner(state, column, state.screenWidth, state.dustHalfWidth);
        CallRenderSprite(state.services, state.dustSprite, cell, x, y, kDustOpacity);
    }
}

}  // namespace agedfilm
