// Pictures scaled to a size: a background fitted to the screen (stretched, letterboxed or
// cropped), and the half-size frames of a draft animation.
#pragma once

#include <cstdint>

#include "image_io.h"
#include "pixel_rect.h"

namespace fxhost {

enum class PictureFit {
    stretch,  // the whole picture on the whole screen, proportions lost
    fit,      // the whole picture, proportions kept, centred between black bars
    fill,     // the whole screen covered, proportions kept, the picture's overhang cut off
};

// Which part of the picture is drawn (source) onto which part of the screen (target).
struct Placement {
    PixelRect source;
    PixelRect target;
};

// Where a picture of the given size goes on a screen of the given size. Scaled sides are
// rounded to the nearest pixel and never below 1; bars and cut-offs are split evenly, the odd
// pixel going to the right or bottom.
Placement PlacePicture(int32_t pictureWidth, int32_t pictureHeight, int32_t screenWidth,
                       int32_t screenHeight, PictureFit fit);

// The picture placed on a black, opaque screen of the given size (a filtered resize).
RgbaImage FitToScreen(const RgbaImage& picture, int32_t width, int32_t height, PictureFit fit);

// The area of the picture, copied.
RgbaImage Crop(const RgbaImage& image, PixelRect area);

// The picture at half its width and height, odd sides rounded up (a filtered resize).
RgbaImage HalfSize(const RgbaImage& picture);

}  // namespace fxhost
