// Plays a scene on its stage the way a game engine drives its plug-ins: Initialize each
// plug-in once, then on every tick send the commands due, call every Timer, and paint a
// fresh copy of the background through every Draw, in the scene's plug-in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image_io.h"
#include "scene.h"
#include "services.h"
#include "stage.h"

namespace fxhost {

// What a plug-in answered to a command whose letter asks for an answer ("g", "n").
struct Answer {
    int32_t tick = 0;
    std::string plugin;
    std::string command;
    int32_t result = 0;
    std::string text;
};

struct TimelineHooks {
    std::function<void(const Answer&)> onAnswer;
    std::function<void(int32_t tick, const Frame&)> onFrame;  // after every Draw of a tick
    // After each paint of a tick but its last, when the scene paints more than once a tick
    // (its "paints" line): the screen a game shows between two ticks when it repaints.
    std::function<void(int32_t tick, const Frame&)> onRepaint;
    // Before each command is sent: a cheap look at whether to stop (by throwing), so that a
    // tick of a million commands can be stopped within it.
    std::function<void(int32_t tick)> beforeCue;
    // When set, the wall-clock seconds of each plug-in's Draw, by its index in the scene.
    std::function<void(size_t plugin, double seconds)> onDrawTime;
};

// True for the command letters whose Message writes an answer.
bool AsksForAnswer(const std::string& command);

// Sends one command to a plug-in's Message with a writable copy of the text, a result
// integer and a text buffer, and returns what came back.
Answer SendCommand(const PluginModule& plugin, const std::string& command);

// Runs every tick of the scene on the stage; the host's state must be the stage's. A tick
// paints the scene's paints times, without a tick between them; the last paint is the
// tick's frame.
void PlayTimeline(const Scene& scene, Stage& stage, HostState& host, const TimelineHooks& hooks);

}  // namespace fxhost
