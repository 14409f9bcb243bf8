// What a run will write, estimated from its first frames, and the checks that stop a run
// whose files cannot be written before it goes on: the WebP container's 32-bit size, and the
// free space of the output's disk. The first frames are encoded as the run goes (the
// animation's first frame is a whole picture, the later ones only their changes), so the
// estimate costs no second encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fxhost {

// The encoded sizes seen in a run's first frames.
struct OutputTrial {
    int32_t frames = 0;       // animation frames encoded (0: the run makes no animation)
    uint64_t firstBytes = 0;  // the first frame's picture
    uint64_t laterBytes = 0;  // the changes of the frames after it, together
    uint64_t pngBytes = 0;    // one PNG frame (0: none is written)
};

// What the whole run writes.
struct OutputPlan {
    int64_t animationFrames = 0;  // ticks x paints; 0 without an animation
    int32_t framesPerTick = 1;    // the scene's paints
    int64_t pngFrames = 0;
};

struct OutputEstimate {
    uint64_t animationBytes = 0;
    uint64_t pngBytes = 0;
    uint64_t total() const { return animationBytes + pngBytes; }
};

// The trial projected over the plan: the first frame as it was, each later frame as the
// trial's later frames on average (as the first frame when the trial had no later one), and
// each PNG frame as the one encoded.
OutputEstimate EstimateOutput(const OutputTrial& trial, const OutputPlan& plan);

// Throws a SceneError at file:line (the ticks line) when the animation would be larger than a
// WebP file can hold, saying how many ticks would fit and what else would.
void CheckAnimationFitsWebp(const OutputTrial& trial, const OutputPlan& plan,
                            const std::string& file, int line);

// Throws a SceneError at file:line (the output's line) when the run would write more than the
// free space of the disk of folder ("" for the current one), naming both sizes; nothing is
// checked when the system does not say how much is free.
void CheckOutputFitsDisk(const OutputEstimate& estimate, const OutputTrial& trial,
                         std::optional<uint64_t> freeBytes, const std::string& folder,
                         const std::string& file, int line);

}  // namespace fxhost
