// A minimal host engine for benchmarks: the five services exported by name from the
// benchmark program, with a configurable screen, sprites of fixed size and pictures made on
// request. RenderSprite only counts its calls, so that a benchmark times the plug-in alone.
#pragma once

#include <cstdint>

namespace benchhost {

struct Settings {
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    int32_t spriteWidth = 32;  // every sprite number reports this size
    int32_t spriteHeight = 32;
    int32_t spriteCells = 8;
    int32_t pictureWidth = 256;  // AllocDIB hands out pictures of this size
    int32_t pictureHeight = 32;
    uint32_t pictureKey = 0;  // colour of the picture's first pixel, 0xRRGGBB
};

Settings& Host();

// RenderSprite calls since the last reset.
int64_t RenderCount();
void ResetRenderCount();

}  // namespace benchhost
