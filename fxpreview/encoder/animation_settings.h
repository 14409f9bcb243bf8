// How the previewer encodes its animation: the knobs of the command line, with the defaults
// that docs/preview.md states.
#pragma once

#include <cstdint>

namespace fxhost {

struct AnimationSettings {
    static constexpr int32_t kDefaultQuality = 80;  // lossy; keeps petals crisp, grain soft

    int32_t quality = kDefaultQuality;  // 0..100, lossy frames
    bool lossless = false;              // exact frames, much larger files
    bool draft = false;                 // half size, fastest encoding
    int32_t threads = 0;                // encoding threads; 0: one per processor core
};

}  // namespace fxhost
