/*
 * Drives the loaded plug-ins through a scene, tick by tick. PlayTimeline starts them once, then on
 * each tick sends the due cues through SendCommand, runs the timers and has PaintFrame draw over
 * the background. What it produces leaves through the hooks, and a hook that is not set is
 * skipped. Two host fields are filled only around plug-in calls: where during a command, target
 * during the draws.
 */
#include "timeline.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace fxhost {

namespace {

void StartPlugins(const Scene& scene, Stage& stage) {
    for (size_t i = 0; i < stage.plugins.size(); ++i) {
        const std::string& argument = scene.plugins[i].argument;
        stage.plugins[i].entries.initialize(argument.c_str());
    }
    stage.started = true;
}

const PluginModule& PluginNamed(const Stage& stage, const std::string& name) {
    for (const PluginModule& plugin : stage.plugins) {
        // The first match wins, so if two plug-ins share a name, the cues go to the earlier one.
        if (plugin.name == name) return plugin;
    }
    return stage.plugins.front();  // the parser admits only loaded names
}

void TimedDraw(const PluginModule& plugin, size_t index, Frame& frame, const DrawRect& rect,
               const TimelineHooks& hooks) {
    const auto start = std::chrono::steady_clock::now();
    plugin.entries.draw(frame.bgr.data(), &rect);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    hooks.onDrawTime(index, spent.count());
}

void PaintFrame(Stage& stage, HostState& host, Frame& frame, const TimelineHooks& hooks) {
    // The copy wipes the previous paint, and it comes first because assigning may move the pixels:
    // their address is taken only afterwards.
    frame = stage.background;
    const DrawRect wholeScreen{0, 0, frame.width, frame.height};
    host.target = frame.bgr.data();
    for (size_t i = 0; i < stage.plugins.size(); ++i) {
        if (hooks.onDrawTime) {
            TimedDraw(stage.plugins[i], i, frame, wholeScreen, hooks);
        } else {
            stage.plugins[i].entries.draw(frame.bgr.data(), &wholeScreen);
        }
    }
    host.target = nullptr;
}

}  // namespace

bool AsksForAnswer(const std::string& command) {
    return !command.empty() && (command[0] == 'g' || command[0] == 'n');
}

Answer SendCommand(const PluginModule& plugin, const std::string& command) {
    // The plug-in may write into the command (fallpetal ends file names in place).
    std::vector<char> text(command.begin(), command.end());
    text.push_back('\0');
    char reply[kMessageTextBytes] = {};
    int32_t result = 0;
    plugin.entries.message(text.data(), &result, reply);
    // A plug-in that fills the whole buffer leaves no terminator; this one bounds the conversion
    // to a string below.
    reply[kMessageTextBytes - 1] = '\0';
    return Answer{0, plugin.name, command, result, reply};
}

void PlayTimeline(const Scene& scene, Stage& stage, HostState& host, const TimelineHooks& hooks) {
    StartPlugins(scene, stage);
    size_t next = 0;
    Frame frame;
    for (int32_t tick = 0; tick < scene.ticks; ++tick) {
        // The index only moves forward, so the timeline must be sorted by tick. With cues at ticks
        // 0, 0 and 5, tick 0 sends two and next rests at 2 until tick 5. A cue at or past
        // scene.ticks is never sent.
        for (; next < scene.timeline.size() && scene.timeline[next].tick == tick; ++next) {
            if (hooks.beforeCue) hooks.beforeCue(tick);
            const Cue& cue = scene.timeline[next];
            // AllocDIB's warnings name the cue whose command made the call.
            host.where = scene.file + ":" + std::to_string(cue.line) + ": tick " +
                         std::to_string(tick) + ": ";
            Answer answer = SendCommand(PluginNamed(stage, cue.plugin), cue.command);
            host.where.clear();
            answer.tick = tick;
            if (AsksForAnswer(cue.command) && hooks.onAnswer) hooks.onAnswer(answer);
        }
        for (const PluginModule& plugin : stage.plugins) plugin.entries.timer();
        // With paints at 3 this loop runs twice and the paint below is the third; with 1 it does
        // not run. The timers have run once either way.
        for (int32_t repaint = 1; repaint < scene.paints; ++repaint) {
            PaintFrame(stage, host, frame, hooks);
            if (hooks.onRepaint) hooks.onRepaint(tick, frame);
        }
        PaintFrame(stage, host, frame, hooks);
        if (hooks.onFrame) hooks.onFrame(tick, frame);
    }
}

}  // namespace fxhost
