// What changed from one frame to the next: the rectangle around every changed pixel, and that
// rectangle of the new frame with its unchanged pixels made transparent, so that an animation
// frame can carry only the changes and be blended over the one before.
#pragma once

#include <cstdint>

#include "image_io.h"
#include "pixel_rect.h"

namespace fxhost {

// The smallest rectangle holding every pixel in which the two pictures (of the same size)
// differ; empty when they are equal.
PixelRect ChangedArea(const RgbaImage& before, const RgbaImage& after);

// The rectangle grown to the left and upwards to even coordinates (where animation frames
// must start), within the picture.
PixelRect AlignedToEven(PixelRect area);

// The area of after, copied, cut into square blocks of the given side from the area's
// top-left corner; the blocks in which every pixel equals before's get alpha 0. Side 1 clears
// each unchanged pixel; lossy frames use whole blocks, since scattered holes cost more to
// encode than they save.
RgbaImage ChangesWithin(const RgbaImage& before, const RgbaImage& after, PixelRect area,
                        int32_t blockSide);

}  // namespace fxhost
