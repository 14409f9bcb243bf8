/*
 * Answers a plug-in's service calls from one shared Settings record and counts its sprite draws. A
 * benchmark writes the record through Host() before the plug-in asks, because each service reads
 * the values current at its call. AllocDIB allocates and paints a new picture per call, which goes
 * back through FreeDIB.
 */
#include "bench_host.h"

#include <cstddef>
#include <cstdlib>

#include "plugin_abi.h"

namespace {

int64_t renderCount = 0;

// A strip of square petal-like cells: a disc of a warm colour on the key colour in each,
// bottom row first, rows padded to 4 bytes as AllocDIB promises. Corners are key colour, so
// the first pixel gives the key.
void FillPicture(unsigned char* pixels, int32_t width, int32_t height, int32_t stride,
                 uint32_t key) {
    // Cells are as wide as the picture is high, so x % height is the place within a cell. At
    // height 32, row 0 has cy = -16, and 4 * 256 = 1024 is not below 1024, so that whole row stays
    // key colour.
    for (int32_t row = 0; row < height; ++row) {
        unsigned char* line = pixels + static_cast<ptrdiff_t>(row) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t cx = x % height - height / 2;
            const int32_t cy = row - height / 2;
            const bool inside = 4 * (cx * cx + cy * cy) < height * height;
            const uint32_t colour = inside ? 0xE08090 : key;
            line[3 * x + 0] = static_cast<unsigned char>(colour);
            line[3 * x + 1] = static_cast<unsigned char>(colour >> 8);
            line[3 * x + 2] = static_cast<unsigned char>(colour >> 16);
        }
    }
}

}  // namespace

namespace benchhost {

Settings& Host() {
    static Settings settings;
    return settings;
}

int64_t RenderCount() {
    return renderCount;
}

void ResetRenderCount() {
    renderCount = 0;
}

}  // namespace benchhost

using benchhost::Host;

FX_SERVICE_EXPORT void FX_CALL OvraGetWindowSize(int32_t* width, int32_t* height) {
    *width = Host().screenWidth;
    *height = Host().screenHeight;
}

FX_SERVICE_EXPORT void FX_CALL AllocDIB(DibInfo* info, const char*) {
    const int32_t width = Host().pictureWidth;
    const int32_t height = Host().pictureHeight;
    // Rounds the row up to a multiple of 4 bytes: width 10 needs 30 bytes and gets 33 / 4 * 4 =
    // 32.
    const int32_t stride = (3 * width + 3) / 4 * 4;
    auto* pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(stride) * height));
    FillPicture(pixels, width, height, stride, Host().pictureKey);
    *info = DibInfo{width, height, 0, pixels};
}

FX_SERVICE_EXPORT void FX_CALL FreeDIB(DibInfo* info) {
    std::free(info->pixels);
    // With the pointer cleared, a second FreeDIB on the same record does nothing, since free
    // ignores null.
    info->pixels = nullptr;
}

FX_SERVICE_EXPORT void FX_CALL GetSpriteData(int32_t, int32_t* width, int32_t* height,
                                             int32_t* cells) {
    *width = Host().spriteWidth;
    *height = Host().spriteHeight;
    *cells = Host().spriteCells;
}

FX_SERVICE_EXPORT void FX_CALL RenderSprite(int32_t, int32_t, int32_t, int32_t, int32_t) {
    ++renderCount;
}
