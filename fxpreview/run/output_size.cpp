/*
 * Projects the sizes seen in a run's first frames over the whole run and turns a result that is
 * too large into an error. Both checks work on the same estimate: one holds the animation against
 * the container's limit and also works backwards to the ticks that would fit, the other holds
 * animation and PNG frames together against the free space.
 */
#include "output_size.h"

#include <algorithm>

#include "run_budget.h"
#include "scene.h"
#include "webp_container.h"

namespace fxhost {

namespace {

// A later frame's bytes in the file, as the trial saw them on average.
uint64_t LaterFrameBytes(const OutputTrial& trial) {
    // With one frame or none there is no average to take, and frames - 1 would divide by zero.
    // Otherwise 5 frames with 1000 later bytes give 1000 / 4 = 250, plus the overhead.
    if (trial.frames <= 1) return trial.firstBytes + kWebpFrameOverhead;
    return trial.laterBytes / uint64_t(trial.frames - 1) + kWebpFrameOverhead;
}

std::string TrialNote(const OutputTrial& trial) {
    if (trial.frames == 0) return "estimated from its first PNG frame";
    return "estimated from its first " + std::to_string(trial.frames) + " frame" +
           (trial.frames == 1 ? "" : "s");
}

}  // namespace

OutputEstimate EstimateOutput(const OutputTrial& trial, const OutputPlan& plan) {
    OutputEstimate estimate;
    // Without this test a plan of 0 frames would turn -1 into a huge unsigned count. With 100
    // frames the first is counted once and the average 99 times.
    if (plan.animationFrames > 0) {
        estimate.animationBytes = kWebpHeaderBytes + trial.firstBytes + kWebpFrameOverhead +
                                  uint64_t(plan.animationFrames - 1) * LaterFrameBytes(trial);
    }
    estimate.pngBytes = trial.pngBytes * uint64_t(plan.pngFrames);
    return estimate;
}

void CheckAnimationFitsWebp(const OutputTrial& trial, const OutputPlan& plan,
                            const std::string& file, int line) {
    const OutputEstimate estimate = EstimateOutput(trial, plan);
    if (estimate.animationBytes <= kMaxWebpFileBytes) return;
    const uint64_t fixed = kWebpHeaderBytes + trial.firstBytes + kWebpFrameOverhead;
    // The test keeps the unsigned subtraction from wrapping when the first frame alone fills the
    // file; the 1 is that first frame, and the division counts the later ones in the space left.
    const uint64_t frames =
        fixed >= kMaxWebpFileBytes ? 0 : 1 + (kMaxWebpFileBytes - fixed) / LaterFrameBytes(trial);
    // Rounds down to whole ticks: 10 frames at 3 per tick give 3. The max keeps the divisor above
    // zero.
    const uint64_t ticks = frames / uint64_t(std::max(plan.framesPerTick, 1));
    throw ErrorAt(file, line,
                  "the animation would take about " + ApproximateBytes(estimate.animationBytes) +
                      " (" + TrialNote(trial) + "), more than the " +
                      ApproximateBytes(kMaxWebpFileBytes + 1) +
                      " a WebP file can hold: give fewer ticks (about " + std::to_string(ticks) +
                      " fit), or --draft (a quarter of the pixels), or write PNG frames alone "
                      "with --stills and --frames");
}

void CheckOutputFitsDisk(const OutputEstimate& estimate, const OutputTrial& trial,
                         std::optional<uint64_t> freeBytes, const std::string& folder,
                         const std::string& file, int line) {
    // An estimate that exactly equals the free space still passes.
    if (!freeBytes || estimate.total() <= *freeBytes) return;
    std::string parts;
    // The split is given only when both kinds are written; with one kind it would repeat the
    // total.
    if (estimate.animationBytes > 0 && estimate.pngBytes > 0) {
        parts = "the animation " + ApproximateBytes(estimate.animationBytes) + ", the PNG frames " +
                ApproximateBytes(estimate.pngBytes) + "; ";
    }
    throw ErrorAt(
        file, line,
        "the run would write about " + ApproximateBytes(estimate.total()) + " (" + parts +
            TrialNote(trial) + ") into " +
            (folder.empty() ? std::string("the current folder") : "folder '" + folder + "'") +
            ", but its disk has only " + ApproximateBytes(*freeBytes) +
            " free: free some space, write elsewhere, or render fewer ticks");
}

}  // namespace fxhost
