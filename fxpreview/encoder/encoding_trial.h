// The choice between the two encodings of the animation, made once per run from its first
// frames: each of them is encoded both ways (lossy, which keeps grain, and lossless), decoded
// again and compared with the exact frames. An encoding keeps the pattern when the
// differences of its decoded frames from the background correlate with those of the exact
// frames by at least kKeepsPattern (Pearson, over every pixel and colour); of the encodings
// that keep it, the one whose run would be smaller is chosen (its size projected from the
// first frame and the trial's later frames), lossless on a tie. A draft, which is smoothed
// and never keeps grain, takes the smaller. The frames the trial encoded in the
// chosen way are those of the animation, so nothing is encoded twice in the end.
#pragma once

#include <cstdint>
#include <vector>

#include "image_io.h"

namespace fxhost {

struct EncodedFrame;

inline constexpr double kKeepsPattern = 0.8;
// Frames the trial encodes both ways: enough to see the effect's pattern, few enough that
// the second encoding of them costs a few per cent of a run of some seconds.
inline constexpr int32_t kTrialFrames = 8;

struct TrialMeasure {
    uint64_t firstBytes = 0;  // the first frame, encoded whole
    uint64_t laterBytes = 0;  // the later ones, encoded as their changes
    int32_t laterFrames = 0;
    double correlation = 1;  // of the pattern, 1 where the exact frames show none
};

struct TrialOutcome {
    TrialMeasure lossy;
    TrialMeasure lossless;
    int64_t frames = 0;  // the run's frames the sizes are projected to
    bool choseLossless = false;
};

// The bytes of a run of that many frames, from the trial: the first frame as measured, each
// later one as the later frames of the trial took on average.
uint64_t ProjectedBytes(const TrialMeasure& measure, int64_t frames);

// True when lossless is the choice for a run of that many frames: lossy loses the pattern
// (unless it need not be kept, for a draft), or is not smaller.
bool ChoosesLossless(const TrialMeasure& lossy, const TrialMeasure& lossless, int64_t frames,
                     bool keepPattern = true);

// What one encoding's trial frames show, decoded and laid over each other as a player shows
// them, against the exact pictures: their bytes and the correlation of each frame's
// difference from the reference picture with the exact frame's. Frames come in order, each
// with its exact picture (RGBA, of the encoded size).
class PatternMeasure {
public:
    explicit PatternMeasure(const RgbaImage& reference);
    void Add(const EncodedFrame& encoded, const RgbaImage& exact);
    TrialMeasure Result() const;

private:
    const RgbaImage& reference_;
    RgbaImage canvas_;
    TrialMeasure measure_;
    int32_t added_ = 0;
    double sx_ = 0, sy_ = 0, sxx_ = 0, syy_ = 0, sxy_ = 0, n_ = 0;
};

}  // namespace fxhost
