// One previewer run: a scene played on its stage, its frames encoded, its files written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "animation_settings.h"
#include "run_budget.h"
#include "scene.h"
#include "timeline.h"

namespace fxhost {

struct PreviewRequest {
    std::string pluginDirectory;
    std::string output;              // overrides the scene's output when not empty
    std::vector<int32_t> pngFrames;  // added to the scene's frames
    bool showProgress = true;
    bool noLimit = false;  // --no-limit: render runs over the memory budget too
    AnimationSettings animation;
    bool stills = false;  // the PNG frames only, no animation
};

struct PreviewSummary {
    int32_t frames = 0;
    double seconds = 0;                 // wall-clock time of the run
    uint64_t estimatedBytes = 0;        // the memory the run was estimated to take
    uint64_t estimatedOutputBytes = 0;  // the files, as estimated from the first frames
    uint64_t writtenBytes = 0;          // the files, as written
    std::string encoding;               // how the animation was encoded; empty without one
    std::vector<std::string> written;
    std::vector<std::string> warnings;  // as shown during the run, for the end summary
};

// What a run of that screen holds, for its memory estimate: the animation's encoder (when it
// makes one), the PNG encoders of pngFrames frames and the decoded pictures.
RunSize SizeOfRun(int32_t width, int32_t height, const AnimationSettings& animation,
                  bool withAnimation, size_t pngFrames, uint64_t pictureBytes);

// The path of tick's PNG frame beside the animation: out/name.webp -> out/name-0042.png.
std::string PngFramePath(const std::string& animationPath, int32_t tick);

// Plays the scene and writes the animation and the PNG frames; nothing is written unless the
// whole run succeeded, but for the PNG frames written whole when the animation failed. Answers go
// to onAnswer as they come; warnings are shown on standard error as they come and listed in the
// summary. Throws SceneError for faults in the scene, its output or its size (checked before the
// first tick), std::runtime_error for failed output and std::invalid_argument for --stills without
// any PNG frame.
PreviewSummary RenderPreview(const Scene& scene, const PreviewRequest& request,
                             const std::function<void(const Answer&)>& onAnswer);

// "tick 12 fallpetal g: result 0, text "s|10,3,2,8,5"" for printing.
std::string FormatAnswer(const Answer& answer);

}  // namespace fxhost
