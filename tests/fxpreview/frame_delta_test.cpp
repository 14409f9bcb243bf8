// What changed between two frames: the rectangle around the changes, grown to even
// coordinates, and the changes alone with unchanged blocks made transparent.
#include "frame_delta.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace {

using fxhost::PixelRect;
using fxhost::RgbaImage;

// A 9 x 7 picture with the given pixels (x, y) turned white.
RgbaImage WithWhite(std::initializer_list<std::pair<int32_t, int32_t>> whites) {
    // Green is at most 160 and blue at most 180, with red at 0, so no pixel is white beforehand
    // and each one painted white really changes.
    RgbaImage image = hosttest::MakeImage(9, 7, [](int32_t x, int32_t y) {
        return 0xFF000000u | uint32_t(20 * x) << 8 | uint32_t(30 * y);
    });
    for (const auto& [x, y] : whites) {
        // Three of the four bytes are filled, so alpha stays 255. Pixel (8, 6) starts at byte (6 *
        // 9 + 8) * 4 = 248, the last of the 252 byte picture.
        std::fill_n(&image.pixels[(size_t(y) * image.width + x) * 4], 3, uint8_t{255});
    }
    return image;
}

struct AreaCase {
    // The list does not own its elements; they live as long as the array of cases because that is
    // initialised as an aggregate. A constructor taking the list would leave it dangling.
    std::initializer_list<std::pair<int32_t, int32_t>> changed;
    PixelRect exact;
    // Only the left and top edges move, down to even numbers, while right and bottom stay: {3, 5,
    // 1, 1} becomes {2, 4, 2, 2}. Sizes may therefore be odd. WebP animations store frame offsets
    // halved, so they must be even.
    PixelRect even;
};

TEST(ChangedArea, HoldsEveryChangedPixelAndNoMore) {
    const AreaCase cases[] = {
        {{}, {}, {}},
        {{{0, 0}}, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {{{8, 6}}, {8, 6, 1, 1}, {8, 6, 1, 1}},
        {{{3, 5}}, {3, 5, 1, 1}, {2, 4, 2, 2}},
        {{{7, 1}, {1, 4}}, {1, 1, 7, 4}, {0, 0, 8, 5}},
        {{{0, 6}, {8, 0}}, {0, 0, 9, 7}, {0, 0, 9, 7}},
    };
    const RgbaImage before = WithWhite({});
    for (const AreaCase& c : cases) {
        const PixelRect area = fxhost::ChangedArea(before, WithWhite(c.changed));
        EXPECT_EQ(area, c.exact) << "at " << c.exact.x << "," << c.exact.y;
        EXPECT_EQ(fxhost::AlignedToEven(area), c.even) << "at " << c.exact.x << "," << c.exact.y;
    }
}

TEST(ChangesWithin, ClearsTheUnchangedBlocksOnly) {
    const RgbaImage before = WithWhite({});
    // Relative to the area's corner at (1, 1), these pixels lie at (1, 0) and (5, 4), in two
    // different blocks.
    const RgbaImage after = WithWhite({{2, 1}, {6, 5}});
    const PixelRect area{1, 1, 7, 5};  // blocks of 3 from (1, 1): columns 1-3, 4-6, 7
    const auto alphaAt = [](const RgbaImage& part, int32_t x, int32_t y) {
        return part.pixels[(size_t(y) * part.width + x) * 4 + 3];
    };
    const RgbaImage blocks = fxhost::ChangesWithin(before, after, area, 3);
    ASSERT_EQ(blocks.width, 7);
    ASSERT_EQ(blocks.height, 5);
    for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            // The area is 5 rows high, so the lower blocks are cut to rows 3 and 4, and the last
            // column is a block one pixel wide.
            const bool changedBlock = (x < 3 && y < 3) || (x >= 3 && x < 6 && y >= 3);
            EXPECT_EQ(alphaAt(blocks, x, y), changedBlock ? 255 : 0) << x << "," << y;
        }
    }
    // The colours are the later picture's, transparent or not.
    EXPECT_EQ(blocks.pixels[(size_t(0) * 7 + 1) * 4], 255);
    // With blocks of one pixel, nothing unchanged stays opaque beside a change.
    const RgbaImage pixels = fxhost::ChangesWithin(before, after, area, 1);
    int32_t opaque = 0;
    for (size_t i = 3; i < pixels.pixels.size(); i += 4) opaque += pixels.pixels[i] == 255;
    EXPECT_EQ(opaque, 2);
    EXPECT_EQ(alphaAt(pixels, 1, 0), 255);
    EXPECT_EQ(alphaAt(pixels, 5, 4), 255);
}

}  // namespace
