// The choice between the two encodings of the animation, made once per run from its first
// frames: each of them is encoded both ways (lossy, which keeps grain, and lossless), decoded
// again and compared with the exact frames. An encoding keeps the pattern when the
// differences of its decoded frames from the background correlate with those of the exact
// frames by at least kKeepsPattern (Pearson, over every pixel and colour); of the encodings
// that keep it, the smaller is chosen, lossless on a tie. The frames the trial encoded in the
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
    uint64_t bytes = 0;      // the encoded frames' stills, together
    double correlation = 1;  // of the pattern, 1 where the exact frames show none
};

struct TrialOutcome {
    TrialMeasure lossy;
    TrialMeasure lossless;
    bool choseLossless = false;
};

// True when lossless is the choice: lossy loses the pattern, or is not smaller.
bool ChoosesLossless(const TrialMeasure& lossy, const TrialMeasure& lossless);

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
    uint64_t bytes_ = 0;
    double sx_ = 0, sy_ = 0, sxx_ = 0, syy_ = 0, sxy_ = 0, n_ = 0;
};

}  // namespace fxhost
