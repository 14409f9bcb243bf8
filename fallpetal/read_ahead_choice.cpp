#include "read_ahead_choice.h"

#include <algorithm>
#include <bit>

namespace fallpetal {

namespace {

// A new cost weighs a quarter against the ones before, so that one slow Draw (the machine
// busy elsewhere) does not turn the choice.
int64_t Smoothed(int64_t before, int64_t measured) {
    return before == 0 ? measured : before + (measured - before) / 4;
}

// Draws of the cheaper way between two trials of the other.
int64_t TrialGap(const DensityCosts& costs) {
    const int64_t cheaper =
        std::max<int64_t>(std::min(costs.nanoseconds[0], costs.nanoseconds[1]), 1);
    const int64_t dearer = std::max(costs.nanoseconds[0], costs.nanoseconds[1]);
    const int64_t times = std::min(dearer / cheaper, kLongestTrialGap / kTrialDraws);
    return std::max<int64_t>(times, 1) * kTrialDraws;
}

}  // namespace

int32_t DensityClass(int64_t fieldBytes, int64_t bandBytes) {
    // The density in 1/1024 of the band, then its bit length and the two bits below the top.
    const auto units = static_cast<uint64_t>(std::max<int64_t>(bandBytes >> 10, 1));
    const uint64_t q = static_cast<uint64_t>(std::max<int64_t>(fieldBytes, 0)) / units;
    const int width = std::bit_width(q);
    const uint64_t below = width >= 3 ? (q >> (width - 3)) & 3u : (q << (3 - width)) & 3u;
    const int64_t index = 4 * int64_t{width} + static_cast<int64_t>(below);
    return static_cast<int32_t>(std::min<int64_t>(index, kDensityClasses - 1));
}

bool ChooseReadAhead(ReadAheadChoice& choice, int64_t fieldBytes, int64_t bandBytes) {
    if (choice.bandBytes != bandBytes) {
        choice = ReadAheadChoice{};
        choice.bandBytes = bandBytes;
    }
    const int32_t index = DensityClass(fieldBytes, bandBytes);
    DensityCosts& costs = choice.classes[index];
    int32_t way = 0;
    if (costs.nanoseconds[0] == 0) {
        way = 0;
    } else if (costs.nanoseconds[1] == 0) {
        way = 1;
    } else {
        const int32_t cheaper = costs.nanoseconds[1] < costs.nanoseconds[0] ? 1 : 0;
        const bool trial = ++costs.drawsSinceTrial >= TrialGap(costs);
        if (trial) costs.drawsSinceTrial = 0;
        way = trial ? 1 - cheaper : cheaper;
    }
    choice.pendingClass = index + 1;
    choice.pendingWay = way;
    return way == 1;
}

void RecordDrawCost(ReadAheadChoice& choice, int64_t nanoseconds) {
    if (choice.pendingClass < 1 || choice.pendingClass > kDensityClasses) return;
    int64_t& cost = choice.classes[choice.pendingClass - 1].nanoseconds[choice.pendingWay];
    cost = Smoothed(cost, std::max<int64_t>(nanoseconds, 1));
    choice.pendingClass = 0;
}

}  // namespace fallpetal
