/*
 * Turns a zoom percent and the room for the picture into whole-number sizes and offsets. ZoomView
 * leaves the fitted size to FitView and works out the fixed steps here. The percent it reports is
 * the one ZoomIn and ZoomOut start from.
 */
#include "view_zoom.h"

#include <algorithm>
#include <iterator>

namespace fxhost {

namespace {

int32_t Scaled(int32_t side, int32_t percent) {
    return std::max<int32_t>(1, int32_t(int64_t{side} * percent / 100));
}

// The shown part of a side: what fits in the room, in whole repeats of a pixel.
int32_t Shown(int32_t side, int32_t magnify, int32_t room) {
    return std::max(magnify, std::min(side * magnify, room / magnify * magnify));
}

}  // namespace

ZoomedView ZoomView(int32_t frameWidth, int32_t frameHeight, int32_t percent, ViewSize room) {
    ZoomedView view;
    if (percent == kFitZoom) {
        view.scaled = FitView(frameWidth, frameHeight, room.width, room.height);
        view.shown = view.scaled;
        // Rounded down: 1919 of 1920 pixels reads 99, from which ZoomIn goes to 100.
        view.percent = int32_t(int64_t{view.scaled.width} * 100 / frameWidth);
        return view;
    }
    view.percent = percent;
    view.magnify = std::max(1, percent / 100);
    view.scaled = percent >= 100
                      ? ViewSize{frameWidth, frameHeight}
                      : ViewSize{Scaled(frameWidth, percent), Scaled(frameHeight, percent)};
    view.shown = {Shown(view.scaled.width, view.magnify, room.width),
                  Shown(view.scaled.height, view.magnify, room.height)};
    // Centred in scaled pixels: 1920 wide at 200 in a room of 1000 shows 500 of them, from (1920 -
    // 500) / 2 = 710.
    view.left = (view.scaled.width - view.shown.width / view.magnify) / 2;
    view.top = (view.scaled.height - view.shown.height / view.magnify) / 2;
    return view;
}

int32_t ZoomIn(int32_t shownPercent) {
    const auto* next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), shownPercent);
    return next == std::end(kZoomSteps) ? kZoomSteps[std::size(kZoomSteps) - 1] : *next;
}

int32_t ZoomOut(int32_t shownPercent) {
    // The first step not below the zoom, so the one before it is strictly smaller: both 95 and 100
    // give 67.
    const auto* next = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), shownPercent);
    return next == std::begin(kZoomSteps) ? kZoomSteps[0] : *(next - 1);
}

}  // namespace fxhost
