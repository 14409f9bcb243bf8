// A scene: what the previewer puts on its stage and what it sends the plug-ins when. Read
// from a line-based text file (docs/preview.md describes the format); every error names the
// file and the line.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture_scaling.h"

namespace fxhost {

// A fault in a scene or in what it names, with "file:line: " in front of the message.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "file:line: message" (or "file: message" for line 0) as a SceneError.
SceneError ErrorAt(const std::string& file, int line, const std::string& message);

struct SpriteLine {
    int32_t number = 0;
    int32_t cells = 0;
    std::string file;
    int line = 0;
};

struct PluginLine {
    std::string name;
    std::string argument;  // Initialize's argument text; empty when the line gives none
    int line = 0;
};

// A command sent to one plug-in's Message before the given tick's Timer and Draw.
struct Cue {
    int32_t tick = 0;
    std::string plugin;
    std::string command;
    int line = 0;
};

struct Scene {
    std::string file;       // the scene's name in messages
    std::string directory;  // relative picture names are opened from here ("" = as given)
    int32_t width = 0;
    int32_t height = 0;
    int screenLine = 0;
    std::string background;  // a picture, "#rrggbb", or empty for black
    PictureFit backgroundFit = PictureFit::stretch;
    int backgroundLine = 0;
    std::vector<SpriteLine> sprites;
    std::vector<PluginLine> plugins;  // in the order they run on each tick
    std::vector<Cue> timeline;        // in tick order
    int32_t ticks = 0;
    int ticksLine = 0;
    int32_t rate = 30;  // frames per second of the animation
    int rateLine = 0;
    int32_t paints = 1;  // Draw calls per tick; all but the last are repaints without a tick
    int paintsLine = 0;
    std::string output;
    int outputLine = 0;
    std::vector<int32_t> pngFrames;  // ticks whose frames are also written as PNG
    int framesLine = 0;
    std::optional<uint32_t> seed;  // the seed service's answer; none: a varying seed
    int seedLine = 0;
};

// Parses scene text; file names the text in messages and picks the picture directory. A
// UTF-8 byte-order mark at the start is skipped; lines may end in CR LF.
Scene ParseScene(const std::string& text, const std::string& file);

// The largest scene text read, in bytes.
inline constexpr uint64_t kMaxSceneBytes = uint64_t{64} << 20;

// The name standard input has in messages, when the scene path is "-".
inline constexpr char kStandardInputName[] = "stdin";

// Reads and parses a scene file; "-" reads standard input, whose relative picture names are
// opened from the current directory.
Scene ReadSceneFile(const std::string& path);

// A stage with nothing on it, named after the file: what the window shows while the scene
// of that file does not read, until it is mended.
Scene DarkStage(const std::string& file);

// True for a plain plug-in name: letters, digits, '_' and '-', no path.
bool IsPlainName(const std::string& name);

// Parses a seed: a decimal number 0..4294967295; false on anything else.
bool ParseSeed(const std::string& text, uint32_t& seed);

// Parses a list of ticks and ranges, separated by commas or blanks, into ticks: "1,5,10",
// "1 5 10", "0-149" (every tick from 0 to 149), "0-149/5" (0, 5, ..., 145) or a mix of them.
// False on anything else, with the reason in why: an item that is neither, a range that runs
// backwards, a step of 0, a tick past the last a scene can have.
bool ParseTickList(const std::string& text, std::vector<int32_t>& ticks,
                   std::string* why = nullptr);

}  // namespace fxhost
