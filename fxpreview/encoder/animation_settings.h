// How the previewer encodes its animation: the knobs of the command line, with the defaults
// that docs/preview.md states.
#pragma once

#include <cstdint>

namespace fxhost {

struct AnimationSettings {
    // Lossy at 97 without libwebp's smoothing keeps the pattern of fine grain (correlation
    // 0.85 with the exact frames for grain 3 over a photograph, bench/grain-keep.sh) at
    // about 2.7 times the size of the smoothed quality 80 once used.
    static constexpr int32_t kDefaultQuality = 97;
    static constexpr int32_t kSmoothQuality = 80;  // --smooth without --quality

    int32_t quality = kDefaultQuality;  // 0..100, lossy frames
    bool lossless = false;              // exact frames, much larger files for photographs
    bool draft = false;                 // half size, fastest encoding
    int32_t threads = 0;                // encoding threads; 0: one per usable processor
    // With lossless: libwebp's near-lossless preprocessing, 0..100 (100: off, exact frames;
    // lower values let pixels move by a little for smaller files).
    int32_t nearLossless = 100;
    // Lossy frames tuned for noise: no spatial noise shaping and no loop filter, which
    // otherwise smooth fine grain away. False for --smooth: smaller files, softer grain.
    bool keepGrain = true;
    // Choose between lossy (as set here) and lossless from the run's first frames, as
    // encoding_trial.h tells; the command line asks for it unless an encoding is forced.
    bool chooseEncoding = false;
};

}  // namespace fxhost
