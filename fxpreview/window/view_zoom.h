// The zoom of the preview window's picture: fitted to the desktop (the default: the screen at
// its size, or smaller when it does not fit), or a fixed step from a quarter to four times,
// 1:1 among them. A zoomed picture larger than the room shows its centre. Worked out apart
// from the window, in whole pixels: below 1:1 the view is scaled to the zoomed size; above
// it each pixel is repeated 2, 3 or 4 times, so that grain can be looked at pixel by pixel.
#pragma once

#include <cstdint>

#include "view_scaling.h"

namespace fxhost {

inline constexpr int32_t kFitZoom = 0;
inline constexpr int32_t kZoomSteps[] = {25, 33, 50, 67, 100, 200, 300, 400};

struct ZoomedView {
    ViewSize scaled;      // the scaled picture the window holds: the frame's size from 1:1 up
    int32_t magnify = 1;  // times each scaled pixel is repeated on the screen
    ViewSize shown;       // the part of the window the picture takes
    int32_t left = 0;     // where the shown part starts in the scaled picture, in its pixels
    int32_t top = 0;      // (from the top)
    int32_t percent = 0;  // the zoom shown, kFitZoom's worked out (95 for a 95 % fit)
};

// The view of a frame at a zoom percent (kFitZoom or a step) in width x height of room.
ZoomedView ZoomView(int32_t frameWidth, int32_t frameHeight, int32_t percent, ViewSize room);

// The next step up or down from the zoom shown (the percent of ZoomView); the largest and
// smallest steps stay where they are.
int32_t ZoomIn(int32_t shownPercent);
int32_t ZoomOut(int32_t shownPercent);

}  // namespace fxhost
