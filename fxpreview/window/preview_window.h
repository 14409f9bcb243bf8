// fxpreview --window: the scene played live in a window at its rate, looping, with keys to
// pause, step, restart and save a frame, reloaded when its files change on disk. One
// implementation file per platform (preview_window_win32.cpp; the POSIX build has no window).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene.h"
#include "window_keys.h"

namespace fxhost {

struct WindowRequest {
    std::string pluginDirectory;
    std::string scenePath;     // reread when it or its pictures change; empty: built in
    int32_t closeAtTick = -1;  // --ticks: close once this tick is shown and the keys are sent
    std::string snapshotPath;  // --snapshot: the window's picture as PNG when it closes
    std::string messagesSnapshotPath;  // --snapshot-messages: the message line as PNG
    std::vector<KeyCue> keys;          // --keys: key presses sent to the window as it plays
    std::optional<uint32_t> seed;      // --seed: replaces the seed line of a reloaded scene too
    std::string note;                  // a line shown over the picture, such as how to go on
    std::string startFault;            // a fault shown from the start (the scene did not read)
};

// True where the build has a window (the Windows build).
bool WindowAvailable();

// Shows the window until Esc, closing it, or closeAtTick. Throws std::invalid_argument where
// the build has no window and std::runtime_error when the window cannot be made.
void RunPreviewWindow(const Scene& scene, const WindowRequest& request);

}  // namespace fxhost
