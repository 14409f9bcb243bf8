// A fake host engine for fuzzing and soaking: it exports the five services by name, answers
// them from tables that the call decoders fill from the input, and hands out every picture's
// pixels in guarded memory, so that a plug-in reading one byte outside a picture faults.
// It also checks the rules a host relies on: RenderSprite only inside Draw and at the
// plug-in's opacity, FreeDIB only for pixels that AllocDIB handed out.
#pragma once

#include <cstdint>
#include <vector>

#include "guarded_buffer.h"
#include "plugin_abi.h"

namespace fuzzing {

struct SpriteAnswer {
    int32_t width = 0;
    int32_t height = 0;
    int32_t cells = 0;
};

struct PictureAnswer {
    bool loads = false;  // false: AllocDIB leaves the DibInfo as it found it
    int32_t width = 0;
    int32_t height = 0;
    uint32_t firstPixel = 0;  // 0xRRGGBB, the left pixel of the bottom row; 0 is black
    uint32_t seed = 0;        // picks the other pixels
};

struct GuardedHost {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int64_t maxScreenPixels = int64_t{1} << 40;  // screens chosen later stay within this
    guarded::Touching touching = guarded::Touching::End;
    std::vector<SpriteAnswer> sprites;    // sprite n answers entry n mod size; none: 0, 0, 0
    std::vector<PictureAnswer> pictures;  // a file name answers by its hash; none: no picture
    std::vector<guarded::GuardedBuffer> loaded;  // pixels handed out, not yet given back
    int32_t opacity = 0;                         // what RenderSprite must be given
    bool insideDraw = false;                     // RenderSprite is allowed only then
    uint64_t renderCalls = 0;                    // since the start of the current Draw
    uint64_t renderDigest = 0;                   // of the arguments of those calls, in order
};

GuardedHost& Host();

// Gives back whatever pictures are still handed out and forgets every answer.
void ResetHost();

}  // namespace fuzzing
