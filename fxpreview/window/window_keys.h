// The keys of the preview window, and the key script of --keys that presses them for tests
// and demonstrations: "3:space,4:right,+500:esc".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

// kClose is not a key: it closes the window as its close box does.
enum class WindowKey {
    kPause,
    kStep,
    kRestart,
    kSave,
    kQuit,
    kOneToOne,
    kZoomIn,
    kZoomOut,
    kFit,
    kClose
};

// One scripted key press, sent after the previous one: once the window shows the frame of
// tick, or, when delayMs is not negative, delayMs milliseconds after the previous press (the
// first: after the window opened).
struct KeyCue {
    int32_t tick = 0;
    int32_t delayMs = -1;
    WindowKey key = WindowKey::kPause;
};

// Parses "TICK:KEY" and "+MS:KEY" items separated by commas; keys are space, right, r, s,
// esc, 1, plus, minus, 0, and close for the close box. False on anything else.
bool ParseKeyScript(const std::string& text, std::vector<KeyCue>& cues);

}  // namespace fxhost
