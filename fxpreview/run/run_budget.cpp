#include "run_budget.h"

#include <cstdio>

#include "scene.h"

namespace fxhost {

namespace {

constexpr uint64_t kWorkingScreens = 12;
constexpr uint64_t kEncodedBytesPerPixel = 1;

}  // namespace

RunEstimate EstimateRun(const RunSize& size) {
    const uint64_t pixels = uint64_t(size.width) * uint64_t(size.height);
    RunEstimate estimate;
    estimate.frameBytes = kWorkingScreens * pixels * 4 + size.encoderBytes;
    const uint64_t animatedTicks = size.animation ? uint64_t(size.ticks) : 0;
    estimate.encodedBytes =
        animatedTicks * pixels * kEncodedBytesPerPixel + size.pngFrames * pixels * 4 * 2;
    estimate.pictureBytes = size.pictureBytes;
    return estimate;
}

std::string ApproximateBytes(uint64_t bytes) {
    const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 4) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, units[unit]);
    return text;
}

void CheckRunBudget(const RunSize& size, const std::string& file, int line) {
    const RunEstimate estimate = EstimateRun(size);
    if (estimate.total() <= kRunBudgetBytes) return;
    throw ErrorAt(file, line,
                  "the run would take about " + ApproximateBytes(estimate.total()) +
                      " of memory (" + ApproximateBytes(estimate.encodedBytes) +
                      " for the frames of " + std::to_string(size.ticks) + " ticks at " +
                      std::to_string(size.width) + " x " + std::to_string(size.height) + ", " +
                      ApproximateBytes(estimate.frameBytes + estimate.pictureBytes) +
                      " for painting and pictures), more than the budget of " +
                      ApproximateBytes(kRunBudgetBytes) +
                      ": play fewer ticks, use a smaller screen or fewer PNG frames, or give "
                      "--no-limit");
}

}  // namespace fxhost
