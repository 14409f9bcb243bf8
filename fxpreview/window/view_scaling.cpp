#include "view_scaling.h"

#include <algorithm>

namespace fxhost {

namespace {

constexpr uint32_t kOne = AxisWeights::kWeightOne;
constexpr uint32_t kAcrossShift = 6;  // kOne x value down to 256 x value
constexpr uint32_t kAcrossHalf = 1u << (kAcrossShift - 1);
constexpr uint32_t kDownShift = 22;  // kOne x 256 x value down to the value
constexpr uint32_t kDownHalf = 1u << (kDownShift - 1);

}  // namespace

ViewSize FitView(int32_t frameWidth, int32_t frameHeight, int64_t roomWidth, int64_t roomHeight) {
    if (frameWidth <= roomWidth && frameHeight <= roomHeight) return {frameWidth, frameHeight};
    const int64_t roomX = std::max<int64_t>(roomWidth, 1);
    const int64_t roomY = std::max<int64_t>(roomHeight, 1);
    // The room is narrower than the frame's proportions (compared without division): the
    // width decides.
    if (roomX * frameHeight <= roomY * frameWidth) {
        const int64_t height = std::max<int64_t>(1, roomX * frameHeight / frameWidth);
        return {static_cast<int32_t>(roomX), static_cast<int32_t>(height)};
    }
    const int64_t width = std::max<int64_t>(1, roomY * frameWidth / frameHeight);
    return {static_cast<int32_t>(width), static_cast<int32_t>(roomY)};
}

// Frame pixel s spans [s * to, (s + 1) * to) and shown pixel d spans [d * from, (d + 1) *
// from) on a common scale; a weight is the overlap over from. The weights of a shown pixel
// are differences of rounded running sums, so that they add up to exactly kOne.
AxisWeights AreaWeights(int32_t from, int32_t to) {
    AxisWeights axis;
    for (int32_t d = 0; d < to; ++d) {
        const int64_t start = int64_t{d} * from, end = start + from;
        const auto first = static_cast<int32_t>(start / to);
        const auto last = static_cast<int32_t>((end - 1) / to);
        axis.first.push_back(first);
        axis.count.push_back(last - first + 1);
        axis.offset.push_back(static_cast<int32_t>(axis.weights.size()));
        int64_t covered = 0;
        uint32_t given = 0;
        for (int32_t s = first; s <= last; ++s) {
            covered += std::min(end, int64_t{s + 1} * to) - std::max(start, int64_t{s} * to);
            const auto upTo = static_cast<uint32_t>((covered * kOne + from / 2) / from);
            axis.weights.push_back(static_cast<uint16_t>(upTo - given));
            given = upTo;
        }
    }
    return axis;
}

ViewScaler::ViewScaler(int32_t frameWidth, int32_t frameHeight, ViewSize view)
    : frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      view_(view),
      columns_(AreaWeights(frameWidth, view.width)),
      rows_(AreaWeights(frameHeight, view.height)) {}

void ViewScaler::Scale(const Frame& frame, std::vector<uint8_t>& dib) {
    const size_t stride = static_cast<size_t>(DibStride(view_.width));
    dib.assign(stride * static_cast<size_t>(view_.height), 0);
    const size_t frameRow = static_cast<size_t>(frameWidth_) * 3;
    if (view_.width == frameWidth_ && view_.height == frameHeight_) {
        for (int32_t y = 0; y < frameHeight_; ++y) {
            std::copy_n(&frame.bgr[y * frameRow], frameRow, &dib[y * stride]);
        }
        return;
    }
    // Across each row first, keeping 256 times the value, then down the columns; with
    // weights of 1/kOne the sums stay within 32 bits.
    const size_t viewRow = static_cast<size_t>(view_.width) * 3;
    across_.assign(viewRow * static_cast<size_t>(frameHeight_), 0);
    for (int32_t y = 0; y < frameHeight_; ++y) {
        const uint8_t* in = &frame.bgr[y * frameRow];
        uint16_t* out = &across_[y * viewRow];
        for (int32_t x = 0; x < view_.width; ++x, out += 3) {
            const uint8_t* pixel = in + size_t(columns_.first[x]) * 3;
            const uint16_t* weight = &columns_.weights[columns_.offset[x]];
            uint32_t b = 0, g = 0, r = 0;
            for (int32_t i = 0; i < columns_.count[x]; ++i, pixel += 3) {
                b += weight[i] * pixel[0];
                g += weight[i] * pixel[1];
                r += weight[i] * pixel[2];
            }
            out[0] = static_cast<uint16_t>((b + kAcrossHalf) >> kAcrossShift);
            out[1] = static_cast<uint16_t>((g + kAcrossHalf) >> kAcrossShift);
            out[2] = static_cast<uint16_t>((r + kAcrossHalf) >> kAcrossShift);
        }
    }
    std::vector<uint32_t> sums(viewRow);
    for (int32_t y = 0; y < view_.height; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const uint16_t* weight = &rows_.weights[rows_.offset[y]];
        for (int32_t i = 0; i < rows_.count[y]; ++i) {
            const uint16_t* in = &across_[size_t(rows_.first[y] + i) * viewRow];
            for (size_t k = 0; k < viewRow; ++k) sums[k] += uint32_t{weight[i]} * in[k];
        }
        uint8_t* out = &dib[y * stride];
        for (size_t k = 0; k < viewRow; ++k) {
            out[k] = static_cast<uint8_t>((sums[k] + kDownHalf) >> kDownShift);
        }
    }
}

}  // namespace fxhost
