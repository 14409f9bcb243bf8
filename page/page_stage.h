// The stage behind the page's C face: the host's screen, background, sprites and named
// pictures (in the one HostState the services act on), the frame the linked plug-in draws
// on, and what its last call answered. Every operation checks what it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image_io.h"
#include "page_input.h"
#include "picture_scaling.h"
#include "plugin_abi.h"
#include "services.h"

namespace fxhost {

struct PageStage {
    bool created = false;
    bool started = false;  // Initialize has been called on this stage
    Frame background;      // the screen's layout: BGR, bottom row first
    fxhost::PictureFit backgroundFit = fxhost::PictureFit::stretch;
    Frame frame;
    std::vector<uint8_t> rgba;  // the frame for a canvas, made on request
    int32_t result = 0;
    char resultText[kMessageTextBytes] = {};
};

Outcome CreateStage(PageStage& stage, HostState& host, int32_t width, int32_t height);

Outcome SetBackground(PageStage& stage, const PixelInput& input);
Outcome SetBackgroundColour(PageStage& stage, uint32_t rgb);
Outcome SetBackgroundBuiltin(PageStage& stage, const std::string& name);
Outcome SetBackgroundFit(PageStage& stage, int32_t fit);

Outcome AddPageSprite(PageStage& stage, HostState& host, int32_t number, const PixelInput& input,
                      int32_t cells);
Outcome AddBuiltinSprite(PageStage& stage, HostState& host, int32_t number, const std::string& name,
                         int32_t cells);
Outcome AddNamedPicture(PageStage& stage, HostState& host, const std::string& name,
                        const PixelInput& input);

// What the seed service answers from now on, across fx_create too.
Outcome SetSeed(HostState& host, uint32_t seed);

// The plug-in's entry points on the stage.
Outcome InitializePlugin(PageStage& stage, int32_t argument);
Outcome SendMessage(PageStage& stage, const std::string& command);
Outcome TickPlugin(PageStage& stage);
Outcome DrawPlugin(PageStage& stage, HostState& host);
// What DrawPlugin changes in the plug-in's state, the frame left as it is.
Outcome DrawPluginStateOnly(PageStage& stage);

Outcome FrameFromBackground(PageStage& stage);
Outcome WriteFrame(PageStage& stage, const uint8_t* bgr, int32_t byteCount);
// Fills stage.rgba from the frame: RGBA, alpha 255, top row first.
Outcome ConvertFrameToRgba(PageStage& stage);

// The decimal reader over a command's arguments; answers the count of values read in count.
Outcome ReadArguments(const std::string& command, int32_t* values, int32_t maxValues,
                      int32_t& count);

}  // namespace fxhost
