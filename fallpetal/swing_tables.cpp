#include "swing_tables.h"

#include <cmath>

namespace fallpetal {

namespace {

// The constants are single-precision values carried in double precision: the step is the
// float nearest pi/180 (0x3C8EFA35), the factors are the floats of 0.2 and 0.8.
constexpr double kStep = static_cast<double>(0.01745329238474369049072265625f);
constexpr double kWobble = static_cast<double>(0.2f);
constexpr double kFarther = static_cast<double>(0.8f);

// The nearest integer, halves to even, held at the ends of the 32-bit range.
int32_t RoundOffset(double product) {
    const double rounded = std::nearbyint(product);
    if (rounded >= 2147483648.0) return INT32_MAX;
    if (rounded < -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

}  // namespace

void BuildSwayCurve(PetalState& state) {
    double t = 0.0;
    for (float& value : state.swayCurve.values) {
        value = static_cast<float>(std::sin(t) * (1.0 + kWobble * std::cos(t)));
        t += kStep;
    }
}

void SetAmplitude(PetalState& state, int32_t amplitude) {
    state.amplitude = amplitude;
    const double scale[kLayerCount] = {
        static_cast<double>(amplitude),
        kFarther * amplitude,
        kFarther * (kFarther * amplitude),
    };
    for (int32_t k = 0; k < kLayerCount; ++k) {
        SwingEntry* entries = state.swingTables[k].entries;
        for (int32_t i = 0; i < kAngles; ++i) {
            entries[i].offset =
                RoundOffset(static_cast<double>(state.swayCurve.values[i]) * scale[k]);
        }
    }
}

void MapFrames(SwingTable& table, int32_t unit, int32_t cells) {
    // Wide enough for any cell count and unit; the frames themselves stay within the picture.
    int64_t accumulator = 0;
    int64_t frame = (int64_t{cells} - 1) * unit;
    for (int32_t i = kAngles - 1; i >= 0; --i) {
        accumulator += cells;
        if (accumulator > kAngles) {
            accumulator -= kAngles;
            frame -= unit;
        }
        table.entries[i].frame = static_cast<int32_t>(frame);
    }
}

}  // namespace fallpetal
