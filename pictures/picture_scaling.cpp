/*
 * Works out where a picture goes on a screen and builds the scaled result in RGBA. FitToScreen
 * asks PlacePicture for a source and a target rectangle, crops to the source if it isn't the whole
 * picture, resizes to the target and pastes onto an opaque black screen. Fit keeps the whole
 * picture and may leave bars; fill covers the screen and may cut edges. Sides are taken to be
 * positive, and rectangles to lie inside their pictures.
 */
#include "picture_scaling.h"

#include <stb_image_resize.h>

#include <algorithm>

namespace fxhost {

namespace {

// numerator / denominator rounded to the nearest integer, at least 1; both positive.
int32_t ScaledSide(int64_t numerator, int64_t denominator) {
    // Adding half the denominator rounds to nearest: 7 / 2 gives 16 / 4 = 4. 1 / 100 gives 0,
    // raised to 1 so no side vanishes.
    return static_cast<int32_t>(
        std::max<int64_t>(1, (2 * numerator + denominator) / (2 * denominator)));
}

PixelRect Centred(int32_t width, int32_t height, int32_t outerWidth, int32_t outerHeight) {
    // An odd remainder puts the extra pixel on the right or bottom: 267 left over gives 133 before
    // and 134 after.
    return PixelRect{(outerWidth - width) / 2, (outerHeight - height) / 2, width, height};
}

RgbaImage Resized(const RgbaImage& picture, int32_t width, int32_t height) {
    if (picture.width == width && picture.height == height) return picture;
    RgbaImage scaled{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    stbir_resize_uint8(picture.pixels.data(), picture.width, picture.height, 0,
                       scaled.pixels.data(), width, height, 0, 4);
    return scaled;
}

// The part must have exactly the size of where, as it does after Resized. Whole rows are copied,
// alpha included, without blending.
void Paste(const RgbaImage& part, PixelRect where, RgbaImage& onto) {
    for (int32_t y = 0; y < where.height; ++y) {
        std::copy_n(&part.pixels[static_cast<size_t>(y) * part.width * 4],
                    static_cast<size_t>(part.width) * 4,
                    &onto.pixels[(static_cast<size_t>(where.y + y) * onto.width + where.x) * 4]);
    }
}

}  // namespace

Placement PlacePicture(int32_t pictureWidth, int32_t pictureHeight, int32_t screenWidth,
                       int32_t screenHeight, PictureFit fit) {
    const PixelRect wholePicture{0, 0, pictureWidth, pictureHeight};
    const PixelRect wholeScreen{0, 0, screenWidth, screenHeight};
    // Compared as cross products: the picture is relatively wider than the screen.
    const bool wider = int64_t{pictureWidth} * screenHeight > int64_t{pictureHeight} * screenWidth;
    switch (fit) {
        case PictureFit::stretch:
            return {wholePicture, wholeScreen};
        case PictureFit::fit: {
            // 800 x 400 on 640 x 480 is wider (384000 > 256000), so the width fills 640, the
            // height becomes 400 * 640 / 800 = 320, and Centred leaves 80 rows above and below.
            const int32_t width =
                wider ? screenWidth
                      : ScaledSide(int64_t{pictureWidth} * screenHeight, pictureHeight);
            const int32_t height =
                wider ? ScaledSide(int64_t{pictureHeight} * screenWidth, pictureWidth)
                      : screenHeight;
            return {wholePicture, Centred(width, height, screenWidth, screenHeight)};
        }
        case PictureFit::fill: {
            // The same pair is cut here: 640 * 400 / 480 rounds to 533, so 533 x 400 pixels from x
            // 133 cover the screen.
            const int32_t width =
                wider ? ScaledSide(int64_t{screenWidth} * pictureHeight, screenHeight)
                      : pictureWidth;
            const int32_t height =
                wider ? pictureHeight
                      : ScaledSide(int64_t{screenHeight} * pictureWidth, screenWidth);
            return {Centred(width, height, pictureWidth, pictureHeight), wholeScreen};
        }
    }
    return {wholePicture, wholeScreen};
}

RgbaImage FitToScreen(const RgbaImage& picture, int32_t width, int32_t height, PictureFit fit) {
    const Placement placement = PlacePicture(picture.width, picture.height, width, height, fit);
    const bool whole = placement.source == PixelRect{0, 0, picture.width, picture.height};
    const RgbaImage part = Resized(whole ? picture : Crop(picture, placement.source),
                                   placement.target.width, placement.target.height);
    RgbaImage screen{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (size_t i = 3; i < screen.pixels.size(); i += 4) screen.pixels[i] = 255;
    Paste(part, placement.target, screen);
    return screen;
}

RgbaImage HalfSize(const RgbaImage& picture) {
    // Rounded up, so 5 becomes 3 and a side of 1 stays 1 rather than 0.
    return Resized(picture, (picture.width + 1) / 2, (picture.height + 1) / 2);
}

RgbaImage Crop(const RgbaImage& image, PixelRect area) {
    RgbaImage part{area.width, area.height,
                   std::vector<uint8_t>(static_cast<size_t>(area.width) * area.height * 4)};
    for (int32_t y = 0; y < area.height; ++y) {
        std::copy_n(&image.pixels[(static_cast<size_t>(area.y + y) * image.width + area.x) * 4],
                    static_cast<size_t>(area.width) * 4,
                    &part.pixels[static_cast<size_t>(y) * area.width * 4]);
    }
    return part;
}

}  // namespace fxhost
