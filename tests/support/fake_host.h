// A recording fake of the host engine's five services and the optional seed service, exported by
// name from the test executable, so that plug-ins bind to it exactly as they bind to a real host.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "plugin_abi.h"

namespace fakehost {

struct Sprite {
    int32_t width = 0;
    int32_t height = 0;
    int32_t cells = 0;
};

// A picture in the layout AllocDIB hands out: 24-bit BGR rows padded to 4 bytes, bottom first.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<unsigned char> pixels;
};

struct RenderCall {
    int32_t sprite, cell, x, y, opacity;
    bool operator==(const RenderCall&) const = default;
};

struct FakeHost {
    int32_t screenWidth = 640;
    int32_t screenHeight = 480;
    std::map<int32_t, Sprite> sprites;        // unknown sprites report 0, 0, 0
    std::map<std::string, Picture> pictures;  // unknown names leave the DibInfo empty
    std::vector<std::string> calls;           // every service call, by name, in order
    std::vector<RenderCall> renders;
    std::vector<std::string> loadedNames;             // AllocDIB's file names, in order
    int32_t outstandingPictures = 0;                  // AllocDIB calls not yet matched by FreeDIB
    std::function<void(const RenderCall&)> onRender;  // runs inside RenderSprite
    uint32_t seed = 0x6D2B79F5u;                      // what FxPreviewSeed answers
    int32_t seedRequests = 0;                         // FxPreviewSeed calls (not in calls)
};

// The one host instance the exported services act on.
FakeHost& Host();

// Forgets every call and setting: a fresh host with a 640 x 480 screen.
void ResetHost();

// A picture of the given size with every pixel set by colour(x, y), y counted from the top;
// the colour is 0xRRGGBB.
Picture MakePicture(int32_t width, int32_t height,
                    const std::function<uint32_t(int32_t x, int32_t y)>& colour);

}  // namespace fakehost
