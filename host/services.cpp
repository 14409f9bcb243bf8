/*
 * Implements the services plug-ins call: handing out and freeing pictures, describing and drawing
 * sprites, and answering a seed. The exported functions at the end only forward to functions that
 * take a HostState, passing the single instance from ActiveHost. Picture blocks stay owned by the
 * host's map from AllocDIB until FreeDIB, while drawing writes straight into the host's current
 * target buffer.
 */
#include "services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "builtin_art.h"
#include "picture_paths.h"
#include "plugin_pictures.h"
#include "stack_seed.h"

namespace fxhost {

namespace {

void Warn(HostState& host, const std::string& message) {
    // The cue text in where starts the message on both routes, so a warning can be traced to its
    // cue even when nothing collects it.
    if (host.warnings) {
        host.warnings->Add(host.where + "AllocDIB: " + message);
    } else {
        ShowWarning(host.where + "AllocDIB: " + message);
    }
}

// A plug-in's picture by name; the file it names is remembered in picturesAsked, found or
// not, so that a live window can watch it.
bool LoadPictureFile(HostState& host, const std::string& name, RgbaImage& image,
                     const PictureWarning& warn) {
    const bool builtin = name.rfind(kBuiltinPrefix, 0) == 0;
    if (!builtin && !host.pictureFiles) {
        warn("cannot load picture '" + name + "': no picture of that name is held");
        return false;
    }
    // Recorded before loading is tried, so a missing or broken file is remembered as well.
    if (!builtin) host.picturesAsked.insert(ResolvePicturePath(host.pictureDirectory, name).path);
    return LoadPluginPicture(host.pictureDirectory, host.screenWidth, host.screenHeight, name,
                             image, warn);
}

// One channel of src over dst with coverage 0..255 x 255.
uint8_t BlendChannel(uint32_t src, uint32_t dst, uint32_t coverage) {
    // Coverage is alpha times opacity, so full coverage is 255 * 255 = 65025, and adding half of
    // that rounds to nearest. With src 200, dst 100 and coverage 128 * 255 = 32640 the result is
    // 150. The largest sum, about 16.6 million, fits in 32 bits.
    constexpr uint32_t kFull = 255 * 255;
    return static_cast<uint8_t>((src * coverage + dst * (kFull - coverage) + kFull / 2) / kFull);
}

// The screen rectangle [first, last) along one axis that a span at start of length covers.
struct Span {
    int64_t first;
    int64_t last;
};

Span ClipSpan(int32_t start, int32_t length, int32_t screen) {
    // Widening to 64 bits keeps start + length from overflowing. On a 640 pixel screen, start -10
    // with length 64 gives [0, 54); start 700 gives first 700 and last 640, which the drawing
    // loops treat as empty.
    return {std::max<int64_t>(start, 0), std::min<int64_t>(int64_t{start} + length, screen)};
}

}  // namespace

HostState& ActiveHost() {
    static HostState host;
    return host;
}

void AddSprite(HostState& host, int32_t number, RgbaImage picture, int32_t cells) {
    host.sprites[number] = HostSprite{std::move(picture), cells};
}

void AllocatePicture(HostState& host, DibInfo& info, const char* fileName) {
    // Emptied first, so the early returns below leave the plug-in an empty record.
    info = DibInfo{0, 0, 0, nullptr};
    if (!fileName) {
        Warn(host, "cannot load a picture: no file name");
        return;
    }
    // Nothing may leave this service as an exception: it is called from inside the plug-in.
    try {
        RgbaImage loaded;
        const auto warn = [&](const std::string& message) { Warn(host, message); };
        const auto named = host.namedPictures.find(fileName);
        // Points at either the held picture, which is then converted without copying it first, or
        // the one decoded into loaded.
        const RgbaImage* image = &loaded;
        if (named != host.namedPictures.end()) {
            image = &named->second;
        } else if (!LoadPictureFile(host, fileName, loaded, warn)) {
            return;
        }
        std::vector<uint8_t> dib = ToDibPixels(*image);
        // Moving the vector into the map keeps its buffer, so this address stays valid for the
        // plug-in and is also the key FreePicture looks up.
        uint8_t* pixels = dib.data();
        host.pictures.emplace(pixels, std::move(dib));
        // The count is raised before use, so the first picture gets 1, while an empty record
        // carries 0.
        info = DibInfo{image->width, image->height, ++host.picturesHandedOut, pixels};
    } catch (const std::bad_alloc&) {
        info = DibInfo{0, 0, 0, nullptr};
        try {
            Warn(host, "cannot load picture '" + std::string(fileName) + "': out of memory");
        } catch (const std::bad_alloc&) {
            // Not even the warning fits: the empty record alone tells the plug-in.
        }
    }
}

void FreePicture(HostState& host, DibInfo& info) {
    // The pointer serves only as a map key and is not read through, so an unknown or null one
    // erases nothing.
    host.pictures.erase(info.pixels);
    info = DibInfo{0, 0, 0, nullptr};
}

void ReportSpriteData(const HostState& host, int32_t sprite, int32_t& width, int32_t& height,
                      int32_t& cells) {
    const auto found = host.sprites.find(sprite);
    if (found == host.sprites.end()) {
        width = height = cells = 0;
        return;
    }
    const HostSprite& s = found->second;
    // The division relies on AddSprite's rule that cells is at least 1.
    width = s.picture.width / s.cells;
    height = s.picture.height;
    cells = s.cells;
}

void DrawSpriteCell(HostState& host, int32_t sprite, int32_t cell, int32_t x, int32_t y,
                    int32_t opacity) {
    const auto found = host.sprites.find(sprite);
    if (!host.target || found == host.sprites.end()) return;
    const HostSprite& s = found->second;
    const int32_t cellWidth = s.picture.width / s.cells;
    if (cell < 0 || cell >= s.cells) return;
    const uint32_t strength = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
    const Span columns = ClipSpan(x, cellWidth, host.screenWidth);
    const Span rows = ClipSpan(y, s.picture.height, host.screenHeight);
    for (int64_t row = rows.first; row < rows.last; ++row) {
        // Skips the clipped rows and columns within the cell. With 64 pixel cells, cell 2 at x =
        // -10 starts 128 + 10 = 138 pixels into its row.
        const uint8_t* source =
            &s.picture.pixels[((row - y) * s.picture.width + int64_t{cell} * cellWidth +
                               (columns.first - x)) *
                              4];
        // The frame is stored bottom row first, three bytes a pixel: on a 640 by 480 screen, row 0
        // starts at byte 479 * 640 * 3 = 919680.
        uint8_t* dest =
            host.target + ((host.screenHeight - 1 - row) * host.screenWidth + columns.first) * 3;
        for (int64_t column = columns.first; column < columns.last;
             ++column, source += 4, dest += 3) {
            const uint32_t coverage = source[3] * strength;
            // The source is RGBA and the frame is blue, green, red, so the outer channels swap.
            dest[0] = BlendChannel(source[2], dest[0], coverage);
            dest[1] = BlendChannel(source[1], dest[1], coverage);
            dest[2] = BlendChannel(source[0], dest[2], coverage);
        }
    }
}

uint32_t AnswerSeed(const HostState& host) {
    // Tests whether a seed is set, not its value, so a seed of 0 is answered as 0.
    return host.seed ? *host.seed : StackPositionSeed();
}

}  // namespace fxhost

using fxhost::ActiveHost;

// The exported services: a thin layer over the one host instance.

FX_SERVICE_EXPORT void FX_CALL OvraGetWindowSize(int32_t* width, int32_t* height) {
    *width = ActiveHost().screenWidth;
    *height = ActiveHost().screenHeight;
}

FX_SERVICE_EXPORT void FX_CALL AllocDIB(DibInfo* info, const char* fileName) {
    if (info) fxhost::AllocatePicture(ActiveHost(), *info, fileName);
}

FX_SERVICE_EXPORT void FX_CALL FreeDIB(DibInfo* info) {
    if (info) fxhost::FreePicture(ActiveHost(), *info);
}

FX_SERVICE_EXPORT void FX_CALL GetSpriteData(int32_t sprite, int32_t* width, int32_t* height,
                                             int32_t* cells) {
    fxhost::ReportSpriteData(ActiveHost(), sprite, *width, *height, *cells);
}

FX_SERVICE_EXPORT void FX_CALL RenderSprite(int32_t sprite, int32_t cell, int32_t x, int32_t y,
                                            int32_t opacity) {
    fxhost::DrawSpriteCell(ActiveHost(), sprite, cell, x, y, opacity);
}

FX_SERVICE_EXPORT uint32_t FX_CALL FxPreviewSeed() {
    return fxhost::AnswerSeed(ActiveHost());
}
