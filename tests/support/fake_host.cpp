/*
 * Plays the host for plug-ins under test: the exported services answer from one shared FakeHost
 * and record what was asked of them. A test fills in sprites, pictures and the seed first, lets
 * the plug-in run, then reads the recordings. Picture memory passes from AllocDIB to the caller
 * and comes back through FreeDIB, with a running balance kept between the two.
 */
#include "fake_host.h"

#include <cstring>

namespace fakehost {

FakeHost& Host() {
    static FakeHost host;
    return host;
}

void ResetHost() {
    // Assigns over the same object, so references from Host() stay valid; an onRender hook is
    // dropped too.
    Host() = FakeHost{};
}

Picture MakePicture(int32_t width, int32_t height,
                    const std::function<uint32_t(int32_t x, int32_t y)>& colour) {
    Picture picture{width, height, {}};
    // Rounds the row up to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16.
    const int32_t stride = (3 * width + 3) / 4 * 4;
    picture.pixels.assign(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    for (int32_t row = 0; row < height; ++row) {
        unsigned char* line = picture.pixels.data() + static_cast<size_t>(row) * stride;
        const int32_t y = height - 1 - row;  // stored bottom row first
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            // The low byte of 0xRRGGBB is blue, which BGR order puts first.
            line[3 * x + 0] = static_cast<unsigned char>(c);
            line[3 * x + 1] = static_cast<unsigned char>(c >> 8);
            line[3 * x + 2] = static_cast<unsigned char>(c >> 16);
        }
    }
    return picture;
}

}  // namespace fakehost

using fakehost::Host;

FX_SERVICE_EXPORT void FX_CALL OvraGetWindowSize(int32_t* width, int32_t* height) {
    Host().calls.push_back("OvraGetWindowSize");
    *width = Host().screenWidth;
    *height = Host().screenHeight;
}

FX_SERVICE_EXPORT void FX_CALL AllocDIB(DibInfo* info, const char* fileName) {
    Host().calls.push_back("AllocDIB");
    Host().loadedNames.emplace_back(fileName);
    // Counted before the lookup, so a failed load also needs its FreeDIB to bring the balance back
    // to 0.
    ++Host().outstandingPictures;
    const auto found = Host().pictures.find(fileName);
    if (found == Host().pictures.end() || found->second.pixels.empty()) {
        info->width = 0;
        info->height = 0;
        info->pixels = nullptr;
        return;
    }
    const fakehost::Picture& picture = found->second;
    info->width = picture.width;
    info->height = picture.height;
    info->hostData = 0;
    // A separate copy, so the plug-in may change its pixels without altering the stored picture.
    info->pixels = new unsigned char[picture.pixels.size()];
    std::memcpy(info->pixels, picture.pixels.data(), picture.pixels.size());
}

FX_SERVICE_EXPORT void FX_CALL FreeDIB(DibInfo* info) {
    Host().calls.push_back("FreeDIB");
    --Host().outstandingPictures;
    delete[] info->pixels;
    info->pixels = nullptr;
}

FX_SERVICE_EXPORT void FX_CALL GetSpriteData(int32_t sprite, int32_t* width, int32_t* height,
                                             int32_t* cells) {
    Host().calls.push_back("GetSpriteData");
    const auto found = Host().sprites.find(sprite);
    const fakehost::Sprite s = found == Host().sprites.end() ? fakehost::Sprite{} : found->second;
    *width = s.width;
    *height = s.height;
    *cells = s.cells;
}

FX_SERVICE_EXPORT void FX_CALL RenderSprite(int32_t sprite, int32_t cell, int32_t x, int32_t y,
                                            int32_t opacity) {
    Host().calls.push_back("RenderSprite");
    const fakehost::RenderCall call{sprite, cell, x, y, opacity};
    Host().renders.push_back(call);
    // Runs after the call is recorded, so the hook already finds it in renders.
    if (Host().onRender) Host().onRender(call);
}

FX_SERVICE_EXPORT uint32_t FX_CALL FxPreviewSeed() {
    ++Host().seedRequests;
    return Host().seed;
}
