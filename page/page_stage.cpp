/*
 * Carries out the page's requests on one PageStage and the HostState that goes with it.
 * CreateStage comes first and resets both; InitializePlugin then opens the way to message, timer
 * and draw calls, and NeedStage and NeedStarted refuse calls made out of that order. Pictures are
 * checked and read first, then either placed as the background or handed to the host. Drawing goes
 * onto stage.frame, which keeps its pixels from one draw to the next until FrameFromBackground or
 * WriteFrame replaces them.
 */
#include "page_stage.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "builtin_art.h"
#include "linked_plugin.h"
#include "platform.h"
#include "read_int.h"

namespace fxhost {

namespace {

constexpr int32_t kMaxArguments = 1024;
constexpr uint32_t kProcessAttach = 1;

Outcome Failure(FxStatus status, const std::string& message) {
    return {status, message};
}

Outcome NeedStage(const PageStage& stage) {
    if (stage.created) return Ok();
    return Failure(FX_NO_STAGE, "no stage: call fx_create first");
}

// Asks for the stage first, so a page that has done neither step is told to call fx_create before
// fx_initialize.
Outcome NeedStarted(const PageStage& stage) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    if (stage.started) return Ok();
    return Failure(FX_NOT_STARTED, "the plug-in is not started: call fx_initialize first");
}

// The bound is the width in pixels: a picture 64 wide takes 1..64 cells, while 0 and 65 are
// refused.
Outcome CheckCells(int32_t cells, int32_t width) {
    if (cells >= 1 && cells <= width) return Ok();
    return Failure(FX_BAD_ARGUMENT, "cells " + std::to_string(cells) + " outside 1.." +
                                        std::to_string(width) + " (the picture's width)");
}

// Only the screen size is read from host, so a caller may pass a HostState made just to carry it.
Outcome DrawBuiltin(const std::string& name, int32_t cells, const HostState& host,
                    RgbaImage& picture) {
    if (DrawBuiltinPicture(name, cells, host.screenWidth, host.screenHeight, picture)) {
        return Ok();
    }
    return Failure(FX_BAD_ARGUMENT, "unknown built-in picture '" + name +
                                        "' (known: " + BuiltinPictureNames() + ")");
}

// Another frame of the screen's size: the frame, the background and the canvas copy.
uint64_t ScreenBytes(int32_t width, int32_t height) {
    // Ten bytes a pixel: 640 x 480 needs 3,072,000 bytes, and the largest screen, 8192 x 8192,
    // needs 671,088,640.
    return uint64_t(width) * uint64_t(height) * (3 + 3 + 4);
}

// The picture placed on the screen as the stage's fit asks, as the previewer places it.
Frame BackgroundFrame(const PageStage& stage, const RgbaImage& picture) {
    const int32_t width = stage.frame.width;
    const int32_t height = stage.frame.height;
    // ToFrame alone ignores proportions: a 100 x 50 picture on a 200 x 200 screen grows 2 times
    // across and 4 times down. The other fits go through FitToScreen before the change to the
    // frame layout.
    if (stage.backgroundFit == PictureFit::stretch) return ToFrame(picture, width, height);
    return ToFrame(FitToScreen(picture, width, height, stage.backgroundFit), width, height);
}

}  // namespace

// A side out of range is refused before anything changes, so the old stage lives on. Past that
// check the old stage is gone, even when the new one then fails for lack of memory.
Outcome CreateStage(PageStage& stage, HostState& host, int32_t width, int32_t height) {
    for (const Outcome& check : {CheckSide("screen width", width, kMinScreenSide),
                                 CheckSide("screen height", height, kMinScreenSide)}) {
        if (check.status != FX_OK) return check;
    }
    const PluginEntries& plugin = LinkedPlugin();
    // This must come before the reset below, which clears the started flag that tells whether
    // there is anything to finalize.
    if (stage.started && plugin.finalize) plugin.finalize();
    stage = PageStage{};
    const std::optional<uint32_t> seed = host.seed;  // the page's seed outlives the stage
    host = HostState{};
    host.seed = seed;
    host.pictureFiles = false;  // the page hands over every picture; there are no files here
    // Asked after the reset, so the old stage's buffers no longer count against the new screen. On
    // refusal created is still false and NeedStage turns later calls away.
    if (!Affordable(ScreenBytes(width, height))) {
        return Failure(FX_NO_MEMORY, "no memory for a screen of " + std::to_string(width) + " x " +
                                         std::to_string(height));
    }
    host.screenWidth = width;
    host.screenHeight = height;
    stage.background = FlatFrame(width, height, 0);
    stage.frame = stage.background;
    // Set last: if an allocation above throws, the stage still counts as not created.
    stage.created = true;
    return Ok();
}

Outcome SetBackground(PageStage& stage, const PixelInput& input) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    RgbaImage picture;
    if (Outcome read = ReadPicture(input, picture); read.status != FX_OK) return read;
    if (!Affordable(uint64_t(stage.frame.width) * uint64_t(stage.frame.height) * 4)) {
        return Failure(FX_NO_MEMORY, "no memory to scale the background");
    }
    // The frame is left alone; the new background reaches it with the next FrameFromBackground.
    stage.background = BackgroundFrame(stage, picture);
    return Ok();
}

Outcome SetBackgroundColour(PageStage& stage, uint32_t rgb) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    // The top byte must be zero: 0x00FF8000 passes, 0xFF000000 does not.
    if (rgb > 0xFFFFFFu) return Failure(FX_BAD_ARGUMENT, "colour beyond 0xFFFFFF");
    stage.background = FlatFrame(stage.frame.width, stage.frame.height, rgb);
    return Ok();
}

Outcome SetBackgroundBuiltin(PageStage& stage, const std::string& name) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    RgbaImage picture;
    HostState size;
    size.screenWidth = stage.frame.width;
    size.screenHeight = stage.frame.height;
    if (Outcome drawn = DrawBuiltin(name, 1, size, picture); drawn.status != FX_OK) return drawn;
    stage.background = BackgroundFrame(stage, picture);
    return Ok();
}

// Applies to pictures set from now on. The present background is not placed anew, since its source
// picture is not kept.
Outcome SetBackgroundFit(PageStage& stage, int32_t fit) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    static constexpr PictureFit kFits[] = {PictureFit::stretch, PictureFit::fit, PictureFit::fill};
    if (fit < 0 || fit > 2) return Failure(FX_BAD_ARGUMENT, "a background fit is 0, 1 or 2");
    stage.backgroundFit = kFits[fit];
    return Ok();
}

Outcome AddPageSprite(PageStage& stage, HostState& host, int32_t number, const PixelInput& input,
                      int32_t cells) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    RgbaImage picture;
    if (Outcome read = ReadPicture(input, picture); read.status != FX_OK) return read;
    // Possible only after reading, because the upper bound is the width of the picture just read.
    if (Outcome check = CheckCells(cells, picture.width); check.status != FX_OK) return check;
    AddSprite(host, number, std::move(picture), cells);
    return Ok();
}

Outcome AddBuiltinSprite(PageStage& stage, HostState& host, int32_t number, const std::string& name,
                         int32_t cells) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    // The width is unknown until the picture is drawn, so kMaxSide bounds the request first: 9000
    // cells are refused without drawing. The check after drawing uses the real width.
    if (Outcome check = CheckCells(cells, kMaxSide); check.status != FX_OK) return check;
    RgbaImage picture;
    if (Outcome drawn = DrawBuiltin(name, cells, host, picture); drawn.status != FX_OK) {
        return drawn;
    }
    if (Outcome check = CheckCells(cells, picture.width); check.status != FX_OK) return check;
    AddSprite(host, number, std::move(picture), cells);
    return Ok();
}

Outcome AddNamedPicture(PageStage& stage, HostState& host, const std::string& name,
                        const PixelInput& input) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    RgbaImage picture;
    if (Outcome read = ReadPicture(input, picture); read.status != FX_OK) return read;
    // A name used before gets the new picture in place of the old one.
    host.namedPictures[name] = std::move(picture);
    return Ok();
}

// Needs no stage, so the page may seed before its first fx_create.
Outcome SetSeed(HostState& host, uint32_t seed) {
    host.seed = seed;
    return Ok();
}

Outcome InitializePlugin(PageStage& stage, int32_t argument) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    char text[16];
    // The entry point takes its argument as decimal text; the longest, "-2147483648", needs 12
    // bytes with its NUL.
    std::snprintf(text, sizeof text, "%d", argument);
    // The face stands in for the loader: a fresh attach notification, so that a plug-in that
    // seeds there (fallpetal) starts from the seed the host answers now.
    platform::LoadNotification(nullptr, kProcessAttach, nullptr);
    stage.result = LinkedPlugin().initialize(text);
    stage.started = true;
    return Ok();
}

Outcome SendMessage(PageStage& stage, const std::string& command) {
    if (Outcome check = NeedStarted(stage); check.status != FX_OK) return check;
    // A writable copy: fallpetal ends file names in place.
    std::vector<char> text(command.begin(), command.end());
    // The copied range lacks the terminator; adding it also gives an empty command a valid
    // one-byte buffer.
    text.push_back('\0');
    // Cleared first, so a message the plug-in does not answer reads as 0 and empty text, not as
    // the previous answer.
    stage.result = 0;
    std::memset(stage.resultText, 0, sizeof stage.resultText);
    LinkedPlugin().message(text.data(), &stage.result, stage.resultText);
    // Ends the text inside the buffer even when the plug-in fills it to the last byte.
    stage.resultText[kMessageTextBytes - 1] = '\0';
    return Ok();
}

Outcome TickPlugin(PageStage& stage) {
    if (Outcome check = NeedStarted(stage); check.status != FX_OK) return check;
    // Replaces the result of the last call; resultText still holds the last message's answer.
    stage.result = LinkedPlugin().timer();
    return Ok();
}

Outcome DrawPlugin(PageStage& stage, HostState& host) {
    if (Outcome check = NeedStarted(stage); check.status != FX_OK) return check;
    const DrawRect wholeScreen{0, 0, stage.frame.width, stage.frame.height};
    // The host's target and the pointer given to draw are the same block, and the target is set
    // only while the call runs.
    host.target = stage.frame.bgr.data();
    LinkedPlugin().draw(stage.frame.bgr.data(), &wholeScreen);
    host.target = nullptr;
    return Ok();
}

Outcome DrawPluginStateOnly(PageStage& stage) {
    if (Outcome check = NeedStarted(stage); check.status != FX_OK) return check;
    // A plug-in without this entry is left alone and the answer is still FX_OK.
    if (const DrawStateOnlyEntry drawStateOnly = LinkedDrawStateOnly()) drawStateOnly();
    return Ok();
}

Outcome FrameFromBackground(PageStage& stage) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    // Both hold the screen's size, so copying the bytes is enough.
    stage.frame.bgr = stage.background.bgr;
    return Ok();
}

Outcome WriteFrame(PageStage& stage, const uint8_t* bgr, int32_t byteCount) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    const size_t needed = stage.frame.bgr.size();
    // The sign is tested before the cast, as -1 would become a huge size and pass. A longer buffer
    // is accepted and only its first bytes are used: 921,600 for 640 x 480.
    if (byteCount < 0 || size_t(byteCount) < needed) {
        return Failure(FX_BAD_BUFFER, "frame: " + std::to_string(byteCount) + " bytes given, " +
                                          std::to_string(needed) + " needed");
    }
    if (Outcome check = CheckBuffer("frame", bgr, int64_t(needed)); check.status != FX_OK) {
        return check;
    }
    // memmove, because the page's buffer may overlap the frame's own block.
    std::memmove(stage.frame.bgr.data(), bgr, needed);
    return Ok();
}

Outcome ConvertFrameToRgba(PageStage& stage) {
    if (Outcome check = NeedStage(stage); check.status != FX_OK) return check;
    // Into the same block every time: the page may keep the pointer until the next fx_create.
    ToRgbaPixels(stage.frame, stage.rgba);
    return Ok();
}

Outcome ReadArguments(const std::string& command, int32_t* values, int32_t maxValues,
                      int32_t& count) {
    // Set before the checks, so a refused call reports no values.
    count = 0;
    if (maxValues < 0 || maxValues > kMaxArguments) {
        return Failure(FX_BAD_ARGUMENT, "maxValues " + std::to_string(maxValues) + " outside 0.." +
                                            std::to_string(kMaxArguments));
    }
    // With maxValues 0 nothing is written, so values may then be null.
    if (maxValues > 0) {
        if (Outcome check = CheckBuffer("values", values, int64_t{maxValues} * 4);
            check.status != FX_OK) {
            return check;
        }
    }
    ReadCursor cursor = ArgumentCursor(command.c_str());
    // Exhaustion is tested before each read, so the value whose reading exhausts the cursor still
    // counts. With maxValues 2 and five numbers, count ends at 2 and the rest stay unread.
    while (count < maxValues && !cursor.exhausted) {
        const int32_t value = ReadInt(cursor);
        // Copied bytewise, since the page's pointer need not be aligned for int32_t.
        std::memcpy(values + count, &value, sizeof value);
        ++count;
    }
    return Ok();
}

}  // namespace fxhost
