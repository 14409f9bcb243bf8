#include "view_scaling.h"

#include <algorithm>

namespace fxhost {

namespace {

constexpr uint32_t kOne = AxisWeights::kWeightOne;
constexpr uint32_t kAcrossShift = 6;  // kOne x value to 256 x value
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

void ViewScaler::Scale(const Frame& frame, std::vector<uint8_t>& dib, WorkerPool& pool,
                       int32_t bands) {
    dib.resize(size_t(view_.width) * view_.height * 4);
    bands = std::clamp(bands, 1, view_.height);
    for (int32_t band = 0; band < bands; ++band) {
        const int32_t first = int32_t(int64_t{view_.height} * band / bands);
        const int32_t end = int32_t(int64_t{view_.height} * (band + 1) / bands);
        pool.Submit([this, &frame, &dib, first, end] { ScaleRows(frame, dib.data(), first, end); });
    }
    pool.Wait();
}

void ViewScaler::ScaleRows(const Frame& frame, uint8_t* dib, int32_t first, int32_t end) const {
    const size_t frameRow = static_cast<size_t>(frameWidth_) * 3;
    if (view_.width == frameWidth_ && view_.height == frameHeight_) {
        for (int32_t y = first; y < end; ++y) {
            const uint8_t* in = &frame.bgr[y * frameRow];
            uint8_t* out = dib + size_t(y) * view_.width * 4;
            for (int32_t x = 0; x < view_.width; ++x, in += 3, out += 4) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 0;
            }
        }
        return;
    }
    // Down the columns first, keeping 256 times the value, then across the row; with
    // weights of 1/kOne the sums stay within 32 bits.
    std::vector<uint32_t> sums(frameRow);
    std::vector<uint16_t> down(frameRow);
    for (int32_t y = first; y < end; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const uint16_t* weight = &rows_.weights[rows_.offset[y]];
        for (int32_t i = 0; i < rows_.count[y]; ++i) {
            const uint8_t* in = &frame.bgr[size_t(rows_.first[y] + i) * frameRow];
            const uint32_t w = weight[i];
            for (size_t k = 0; k < frameRow; ++k) sums[k] += w * in[k];
        }
        for (size_t k = 0; k < frameRow; ++k) {
            down[k] = static_cast<uint16_t>((sums[k] + kAcrossHalf) >> kAcrossShift);
        }
        uint8_t* out = dib + size_t(y) * view_.width * 4;
        for (int32_t x = 0; x < view_.width; ++x, out += 4) {
            const uint16_t* pixel = &down[size_t(columns_.first[x]) * 3];
            const uint16_t* across = &columns_.weights[columns_.offset[x]];
            uint32_t b = 0, g = 0, r = 0;
            for (int32_t i = 0; i < columns_.count[x]; ++i, pixel += 3) {
                b += uint32_t{across[i]} * pixel[0];
                g += uint32_t{across[i]} * pixel[1];
                r += uint32_t{across[i]} * pixel[2];
            }
            out[0] = static_cast<uint8_t>((b + kDownHalf) >> kDownShift);
            out[1] = static_cast<uint8_t>((g + kDownHalf) >> kDownShift);
            out[2] = static_cast<uint8_t>((r + kDownHalf) >> kDownShift);
            out[3] = 0;
        }
    }
}

}  // namespace fxhost
