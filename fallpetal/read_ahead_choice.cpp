#include "read_ahead_choice.h"

#include <algorithm>
#include <bit>

namespace fallpetal {

namespace {

// The most a Draw's cost is taken as: far beyond any Draw, and small enough to be multiplied.
constexpr int64_t kLongestCost = INT64_MAX / 64;

// A dearer cost weighs a sixteenth against the ones before, so that a few slow Draws (the
// machine busy elsewhere, the frame pushed out of the cache) do not turn the choice; a
// cheaper one is taken as it is, since what slows a Draw down comes from outside it.
int64_t Smoothed(int64_t before, int64_t measured) {
    return before == 0 || measured < before ? measured : before + (measured - before) / 16;
}

int32_t CheapestWay(const DensityCosts& costs) {
    int32_t best = 0;
    for (int32_t way = 1; way < kReadAheadWays; ++way) {
        if (costs.nanoseconds[way] < costs.nanoseconds[best]) best = way;
    }
    return best;
}

// The way after `way` that is not the cheapest, cycling.
int32_t OtherWayAfter(int32_t way, int32_t cheapest) {
    int32_t next = way % kReadAheadWays;
    if (next == cheapest) next = (next + 1) % kReadAheadWays;
    return next;
}

// Draws of the cheapest way before a trial of the way given.
int64_t TrialGap(const DensityCosts& costs, int32_t cheapest, int32_t tried) {
    const int64_t cheaper = std::max<int64_t>(costs.nanoseconds[cheapest], 1);
    const int64_t dearer = std::max(costs.nanoseconds[tried], cheaper);
    // kTrialDraws x (dearer / cheaper)^2, without overflow: the ratio is capped first.
    const int64_t most = kLongestTrialGap / kTrialDraws;
    if (dearer / cheaper >= most) return kLongestTrialGap;
    const int64_t ratioX16 = dearer * 16 / cheaper;  // costs are at most kLongestCost
    const int64_t gap = kTrialDraws * ratioX16 * ratioX16 / 256;
    return std::clamp<int64_t>(gap, kTrialDraws, kLongestTrialGap);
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

ReadAheadWay ChooseReadAhead(ReadAheadChoice& choice, int64_t fieldBytes, int64_t bandBytes) {
    if (choice.bandBytes != bandBytes) {
        choice = ReadAheadChoice{};
        choice.bandBytes = bandBytes;
    }
    const int32_t index = DensityClass(fieldBytes, bandBytes);
    DensityCosts& costs = choice.classes[index];
    if (costs.runLeft == 0) {
        // A trial of the first way without a cost, else of the way due, once its gap is over.
        int32_t unmeasured = 0;
        while (unmeasured < kReadAheadWays && costs.nanoseconds[unmeasured] != 0) ++unmeasured;
        if (unmeasured < kReadAheadWays) {
            costs.runWay = unmeasured;
            costs.runLeft = kTrialRun;
        } else {
            const int32_t cheapest = CheapestWay(costs);
            const int32_t tried = OtherWayAfter(costs.nextTrial, cheapest);
            costs.runWay = cheapest;
            if (++costs.drawsSinceTrial >= TrialGap(costs, cheapest, tried)) {
                costs.drawsSinceTrial = 0;
                costs.nextTrial = tried + 1;
                costs.runWay = tried;
                costs.runLeft = kTrialRun;
            }
        }
    }
    const int32_t way = costs.runWay;
    // The cheapest way's Draws are kept each; a trial's only at its end.
    const bool kept = costs.runLeft <= 1;
    if (costs.runLeft > 0) --costs.runLeft;
    choice.pendingClass = kept ? index + 1 : 0;
    choice.pendingWay = way;
    return static_cast<ReadAheadWay>(way);
}

void RecordDrawCost(ReadAheadChoice& choice, int64_t nanoseconds) {
    if (choice.pendingClass < 1 || choice.pendingClass > kDensityClasses) return;
    int64_t& cost = choice.classes[choice.pendingClass - 1].nanoseconds[choice.pendingWay];
    cost = Smoothed(cost, std::clamp<int64_t>(nanoseconds, 1, kLongestCost));
    choice.pendingClass = 0;
}

}  // namespace fallpetal
