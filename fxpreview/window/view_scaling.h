// The picture the preview window shows: the frame at its own size when it fits the desktop,
// else made smaller, keeping its proportions, by averaging the area of the frame that each
// shown pixel covers (smooth, as a photo viewer shrinks a picture). Done in integers by the
// program itself, as fast as the scene's rate needs, whatever the system's stretching costs.
#pragma once

#include <cstdint>
#include <vector>

#include "image_io.h"
#include "worker_pool.h"

namespace fxhost {

struct ViewSize {
    int32_t width = 0;
    int32_t height = 0;
};

// The largest size of the frame's proportions that fits width x height of room (each side
// rounded down, at least 1); the frame's own size when it fits.
ViewSize FitView(int32_t frameWidth, int32_t frameHeight, int64_t roomWidth, int64_t roomHeight);

// How one side of the frame maps onto the view: for each shown pixel, the first frame pixel
// it covers and the weight of each covered pixel, in 1/kWeightOne, summing to kWeightOne.
struct AxisWeights {
    static constexpr uint32_t kWeightOne = 1u << 14;
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<uint16_t> weights;  // count[i] weights for pixel i, one after another
    std::vector<int32_t> offset;    // where pixel i's weights start
};

// The weights for a side of from pixels shown as to pixels (to <= from).
AxisWeights AreaWeights(int32_t from, int32_t to);

// Scales frames of one size to one view size; the weights are worked out once.
class ViewScaler {
public:
    ViewScaler(int32_t frameWidth, int32_t frameHeight, ViewSize view);

    // The frame (bottom row first, unpadded rows) as a 32-bit DIB of the view size: blue,
    // green, red and a zero byte a pixel, bottom row first, as a display takes it without
    // converting. At the frame's own size, every pixel is copied as it is. The view's rows
    // are shared out in bands among the pool's threads; the result is the same for any
    // number of bands.
    void Scale(const Frame& frame, std::vector<uint8_t>& dib, WorkerPool& pool, int32_t bands);

private:
    // View rows first..end - 1: down the frame's columns into one row, then across it.
    void ScaleRows(const Frame& frame, uint8_t* dib, int32_t first, int32_t end) const;

    int32_t frameWidth_;
    int32_t frameHeight_;
    ViewSize view_;
    AxisWeights columns_;
    AxisWeights rows_;
};

}  // namespace fxhost
