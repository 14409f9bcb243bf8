/*
 * Adds up what a run of a given size would hold in memory and refuses it when the sum is over the
 * budget. CheckRunBudget works on the figures of EstimateRun and words them through
 * ApproximateBytes, which other parts of the previewer use for their messages too.
 */
#include "run_budget.h"

#include <algorithm>
#include <cstdio>

#include "scene.h"

namespace fxhost {

RunEstimate EstimateRun(const RunSize& size) {
    // Widened before multiplying, so large screens do not overflow 32 bits. At 1920 x 1080,
    // painting takes 12 x 2073600 bytes, about 23.7 MiB.
    const uint64_t pixels = uint64_t(size.width) * uint64_t(size.height);
    RunEstimate estimate;
    estimate.programBytes = kProgramBytes;
    estimate.paintingBytes =
        (size.animation ? kPaintingBytesPerPixel : kStillsPaintingBytesPerPixel) * pixels;
    // Encoders needing 10 and 30 MiB count as 30 when they take turns on one thread, and as 40
    // otherwise.
    estimate.encoderBytes = size.encodersInline ? std::max(size.encoderBytes, size.pngEncoderBytes)
                                                : size.encoderBytes + size.pngEncoderBytes;
    estimate.pictureBytes = size.pictureBytes;
    return estimate;
}

std::string ApproximateBytes(uint64_t bytes) {
    const char* units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Stops at TiB, the last unit in the table. 1000 stays "1000 bytes" and 1536 becomes "1.5
    // KiB".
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
    // The two amounts in brackets together make up the total, apart from rounding.
    throw ErrorAt(file, line,
                  "the run would take about " + ApproximateBytes(estimate.total()) +
                      " of memory (" + ApproximateBytes(estimate.encoderBytes) +
                      " for the frames being encoded at " + std::to_string(size.width) + " x " +
                      std::to_string(size.height) + ", " +
                      ApproximateBytes(estimate.programBytes + estimate.paintingBytes +
                                       estimate.pictureBytes) +
                      " for the program, painting and pictures), more than the budget of " +
                      ApproximateBytes(kRunBudgetBytes) +
                      ": use a smaller screen or smaller pictures, fewer --threads, or give "
                      "--no-limit");
}

}  // namespace fxhost
