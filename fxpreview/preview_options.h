// fxpreview's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "animation_settings.h"
#include "script_printer.h"
#include "window_keys.h"

namespace fxhost {

struct PreviewOptions {
    std::string scenePath;           // empty: the built-in scenes
    std::string builtin;             // --builtin NAME
    std::string printScene;          // --print-scene NAME
    std::string output;              // --output PATH
    std::string pluginDirectory;     // --plugin-dir DIR; empty: beside the executable
    std::vector<int32_t> pngFrames;  // --frames LIST
    bool noLimit = false;            // --no-limit: no memory budget
    std::optional<uint32_t> seed;    // --seed N; replaces the scene's seed line
    bool help = false;
    bool window = false;                // --window
    int32_t closeAtTick = -1;           // --ticks N, with --window
    std::string snapshotPath;           // --snapshot FILE, with --window
    std::string messagesSnapshotPath;   // --snapshot-messages FILE, with --window
    std::vector<KeyCue> keys;           // --keys SCRIPT, with --window
    bool stills = false;                // --stills: the PNG frames only, no animation
    bool printScript = false;           // --print-script: the timeline as game script lines
    std::optional<CopyForm> copyHints;  // --copy-hints cmd|sh; none: this system's shell
    AnimationSettings animation;        // --quality, --lossless, --draft, --threads
    bool version = false;               // --version
};

// Parses the arguments after the program name. Throws std::invalid_argument with a message
// for the user on an unknown option, a missing or bad value, a bad frame list, an --output
// that does not end in .webp, or options that exclude each other. SCENE "-" reads the scene
// from standard input.
PreviewOptions ParsePreviewOptions(const std::vector<std::string>& arguments);

// The --help text.
std::string PreviewUsage();

}  // namespace fxhost
