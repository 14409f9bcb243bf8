/*
 * Compares two pictures of equal size byte by byte, so a difference in alpha alone counts as a
 * change. ChangedArea bounds the differing pixels, AlignedToEven moves that rectangle's corner to
 * where a frame may start, and ChangesWithin copies the result from the later picture and clears
 * its unchanged blocks. Nothing is kept between calls.
 */
#include "frame_delta.h"

#include <algorithm>
#include <cstring>

#include "picture_scaling.h"

namespace fxhost {

namespace {

const uint8_t* PixelOf(const RgbaImage& image, int32_t x, int32_t y) {
    return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

bool RowsEqual(const RgbaImage& a, const RgbaImage& b, int32_t y) {
    return std::memcmp(PixelOf(a, 0, y), PixelOf(b, 0, y), static_cast<size_t>(a.width) * 4) == 0;
}

bool PixelsEqual(const uint8_t* a, const uint8_t* b) {
    return std::memcmp(a, b, 4) == 0;
}

// Whether the block of part (a copy of area of a later picture) equals before there.
bool BlockUnchanged(const RgbaImage& before, const RgbaImage& part, PixelRect area,
                    PixelRect block) {
    // The block is relative to area, but before is a whole picture: with area.x 4 and block.x 8,
    // column 8 of part is compared with column 12 of before.
    for (int32_t y = block.y; y < block.y + block.height; ++y) {
        const uint8_t* old = PixelOf(before, area.x + block.x, area.y + y);
        if (std::memcmp(old, PixelOf(part, block.x, y), static_cast<size_t>(block.width) * 4)) {
            return false;
        }
    }
    return true;
}

void MakeTransparent(RgbaImage& image, PixelRect block) {
    for (int32_t y = block.y; y < block.y + block.height; ++y) {
        uint8_t* pixel = &image.pixels[(static_cast<size_t>(y) * image.width + block.x) * 4];
        for (int32_t x = 0; x < block.width; ++x, pixel += 4) pixel[3] = 0;
    }
}

}  // namespace

PixelRect ChangedArea(const RgbaImage& before, const RgbaImage& after) {
    int32_t top = 0;
    while (top < after.height && RowsEqual(before, after, top)) ++top;
    if (top == after.height) return PixelRect{};
    // Row top is known to differ, so the upward scan stops there at the latest and needs no bound.
    int32_t bottom = after.height - 1;
    while (RowsEqual(before, after, bottom)) --bottom;
    int32_t left = after.width;
    int32_t right = -1;
    // Each row is searched only outside the columns found so far. Row top differs, so it already
    // sets both left and right.
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = 0; x < left; ++x) {
            if (PixelsEqual(PixelOf(before, x, y), PixelOf(after, x, y))) continue;
            left = x;
            break;
        }
        for (int32_t x = after.width - 1; x > right; --x) {
            if (PixelsEqual(PixelOf(before, x, y), PixelOf(after, x, y))) continue;
            right = x;
            break;
        }
    }
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

PixelRect AlignedToEven(PixelRect area) {
    // Clearing the lowest bit rounds down, and the size grows by the same step to keep the far
    // edge: x 5, width 3 becomes x 4, width 4.
    const int32_t x = area.x & ~1;
    const int32_t y = area.y & ~1;
    return PixelRect{x, y, area.width + area.x - x, area.height + area.y - y};
}

RgbaImage ChangesWithin(const RgbaImage& before, const RgbaImage& after, PixelRect area,
                        int32_t blockSide) {
    RgbaImage changes = Crop(after, area);
    for (int32_t top = 0; top < area.height; top += blockSide) {
        for (int32_t left = 0; left < area.width; left += blockSide) {
            // Blocks at the right and bottom edges are cut short: width 20 with side 8 gives 8, 8
            // and 4.
            const PixelRect block{left, top, std::min(blockSide, area.width - left),
                                  std::min(blockSide, area.height - top)};
            if (BlockUnchanged(before, changes, area, block)) MakeTransparent(changes, block);
        }
    }
    return changes;
}

}  // namespace fxhost
