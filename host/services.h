// The host engine's five services over its picture store and sprite store, and the state
// they act on. The services are exported by name from the executable (services.cpp), where
// the plug-ins find them; they act on the one HostState that ActiveHost() returns.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "image_io.h"
#include "plugin_abi.h"
#include "warnings.h"

namespace fxhost {

// A host sprite: one picture whose cells lie side by side, each picture width / cells wide.
struct HostSprite {
    RgbaImage picture;
    int32_t cells = 0;
};

struct HostState {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    std::string pictureDirectory;                    // relative AllocDIB names are opened from here
    std::map<std::string, RgbaImage> namedPictures;  // AllocDIB finds these before any file
    std::map<int32_t, HostSprite> sprites;
    std::map<const uint8_t*, std::vector<uint8_t>> pictures;  // AllocDIB blocks not yet freed
    uint32_t picturesHandedOut = 0;
    // Every picture file AllocDIB was asked for, loaded or not, by the path it looked under
    // (held and built-in pictures are not files): the preview window watches them for changes.
    std::set<std::string> picturesAsked;
    bool pictureFiles = true;      // false: AllocDIB opens no files (a page holds all its pictures)
    uint8_t* target = nullptr;     // the FrameBuffer of the Draw under way; null between draws
    Warnings* warnings = nullptr;  // collects AllocDIB's warnings; null: standard error only
    std::string where;             // what AllocDIB's warnings start with: the cue being sent
    std::optional<uint32_t> seed;  // what the seed service answers; none: a varying seed
};

// The one host instance behind the exported services.
HostState& ActiveHost();

// Adds or replaces a host sprite; cells must be at least 1.
void AddSprite(HostState& host, int32_t number, RgbaImage picture, int32_t cells);

// AllocDIB: the picture of that name in info (DIB layout): a picture the host holds under
// that exact name (the page hands these over), else the built-in sheet ("builtin:NAME") or
// the decoded file. A file that cannot be read or decoded leaves info empty and is reported
// as a warning with the name, the path as opened and the reason; so are a name found only by
// ignoring case and a picture whose transparency AllocDIB drops.
void AllocatePicture(HostState& host, DibInfo& info, const char* fileName);

// FreeDIB: releases the block AllocatePicture gave for info and empties info. A block the
// host did not hand out is left alone.
void FreePicture(HostState& host, DibInfo& info);

// GetSpriteData: one cell's size and the cell count; 0, 0, 0 for an unknown sprite.
void ReportSpriteData(const HostState& host, int32_t sprite, int32_t& width, int32_t& height,
                      int32_t& cells);

// RenderSprite: blends the cell into the target frame with its top-left corner at screen
// pixel (x, y), y growing downwards, at opacity 0..255 times the picture's own alpha, clipped
// to the screen. Outside a Draw, for an unknown sprite or a cell out of range it draws nothing.
void DrawSpriteCell(HostState& host, int32_t sprite, int32_t cell, int32_t x, int32_t y,
                    int32_t opacity);

// FxPreviewSeed: the host's seed when it has one, else the stack position at the call, the
// seed the plug-ins would have taken without the service.
uint32_t AnswerSeed(const HostState& host);

}  // namespace fxhost
