// A background placed on the screen: stretched, fitted between bars or filled and cut, on
// small odd sizes where the rounding shows; and the half-size frames of a draft.
#include "picture_scaling.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace {

using fxhost::PictureFit;
using fxhost::PixelRect;
using fxhost::Placement;

struct PlacementCase {
    int32_t pictureWidth, pictureHeight, screenWidth, screenHeight;
    PictureFit fit;
    PixelRect source, target;
};

TEST(PlacePicture, RoundsToTheNearestPixelAndCentres) {
    const PlacementCase cases[] = {
        // stretch: always all of it onto all of it
        {3, 1, 4, 4, PictureFit::stretch, {0, 0, 3, 1}, {0, 0, 4, 4}},
        // fit: a wide picture gets bars above and below, the odd row going below
        {3, 1, 4, 4, PictureFit::fit, {0, 0, 3, 1}, {0, 1, 4, 1}},
        {4, 2, 5, 5, PictureFit::fit, {0, 0, 4, 2}, {0, 1, 5, 3}},  // 2.5 rounds to 3
        // a tall picture gets bars left and right
        {1, 3, 7, 5, PictureFit::fit, {0, 0, 1, 3}, {2, 0, 2, 5}},  // 1.67 rounds to 2
        // never thinner than a pixel
        {1, 100, 9, 3, PictureFit::fit, {0, 0, 1, 100}, {4, 0, 1, 3}},
        // same proportions: no bars, no cut
        {6, 4, 3, 2, PictureFit::fit, {0, 0, 6, 4}, {0, 0, 3, 2}},
        {6, 4, 3, 2, PictureFit::fill, {0, 0, 6, 4}, {0, 0, 3, 2}},
        // fill: a wide picture loses its sides, a tall one its top and bottom
        {3, 1, 4, 4, PictureFit::fill, {1, 0, 1, 1}, {0, 0, 4, 4}},
        {9, 4, 4, 4, PictureFit::fill, {2, 0, 4, 4}, {0, 0, 4, 4}},
        {5, 9, 7, 5, PictureFit::fill, {0, 2, 5, 4}, {0, 0, 7, 5}},  // 3.57 rounds to 4
        {2, 1000, 5, 2, PictureFit::fill, {0, 499, 2, 1}, {0, 0, 5, 2}},
    };
    for (const PlacementCase& c : cases) {
        const Placement placement = fxhost::PlacePicture(c.pictureWidth, c.pictureHeight,
                                                         c.screenWidth, c.screenHeight, c.fit);
        const std::string label =
            std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight) + " on " +
            std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight) + " as " +
            std::to_string(static_cast<int>(c.fit));
        EXPECT_EQ(placement.source, c.source) << label;
        EXPECT_EQ(placement.target, c.target) << label;
    }
}

uint32_t PixelAt(const fxhost::RgbaImage& image, int32_t x, int32_t y) {
    const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 4];
    return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

// A picture of three flat columns, red, green and blue.
fxhost::RgbaImage Columns() {
    return hosttest::MakeImage(3, 1, [](int32_t x, int32_t) {
        return x == 0 ? 0xFFFF0000u : x == 1 ? 0xFF00FF00u : 0xFF0000FFu;
    });
}

TEST(FitToScreen, LetterboxesOnBlackAndFillsWithTheMiddle) {
    const fxhost::RgbaImage fitted = fxhost::FitToScreen(Columns(), 6, 4, PictureFit::fit);
    ASSERT_EQ(fitted.width, 6);
    ASSERT_EQ(fitted.height, 4);
    for (int32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(PixelAt(fitted, x, 0), 0xFF000000u) << "bar above";
        EXPECT_EQ(PixelAt(fitted, x, 3), 0xFF000000u) << "bar below";
    }
    EXPECT_EQ(PixelAt(fitted, 0, 1) & 0xFF0000u, 0xFF0000u) << "red on the left";
    EXPECT_EQ(PixelAt(fitted, 5, 2) & 0xFFu, 0xFFu) << "blue on the right";

    const fxhost::RgbaImage filled = fxhost::FitToScreen(Columns(), 4, 4, PictureFit::fill);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(filled, x, y), 0xFF00FF00u);
    }
}

TEST(HalfSize, RoundsOddSidesUp) {
    const auto flat = [](int32_t, int32_t) { return 0xFF336699u; };
    const fxhost::RgbaImage half = fxhost::HalfSize(hosttest::MakeImage(7, 4, flat));
    EXPECT_EQ(half.width, 4);
    EXPECT_EQ(half.height, 2);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(half, x, y), 0xFF336699u);
    }
    EXPECT_EQ(fxhost::HalfSize(hosttest::MakeImage(2, 3, flat)).height, 2);
}

}  // namespace
