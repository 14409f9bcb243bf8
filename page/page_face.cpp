// The page's C face: a thin layer over the one stage of this module. Each call is guarded: a
// call that traps never returns, so a call that finds the one before it still under way
// knows that it trapped, and from then on every call answers FX_TRAPPED. Memory running out
// anywhere in a call (the module is built with C++ exceptions caught) answers FX_NO_MEMORY,
// naming the call; the stage is as it was before the call, and the face stays usable.
#include "page_face.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <string_view>

#include "check_text.h"
#include "command_check.h"
#include "linked_plugin.h"
#include "memory_reserve.h"
#include "page_input.h"
#include "page_script.h"
#include "page_stage.h"

namespace {

using namespace fxhost;

constexpr char kTrappedMessage[] =
    "an earlier call trapped and never returned; this module instance is unusable: create a "
    "new one";

// Room for the last message, taken when the module starts, so that a message can be kept
// when no memory is left; longer messages are cut to it.
constexpr size_t kLastErrorBytes = 4096;

struct Face {
    Face() { lastError.reserve(kLastErrorBytes); }
    PageStage stage;
    std::set<uint8_t*> blocks;  // fx_alloc's blocks not yet freed
    std::string lastError;
    std::string checkText;   // fx_check_command's findings
    std::string scriptText;  // the last printed script
    bool callUnderWay = false;
    bool trapped = false;
};

Face& TheFace() {
    static Face face;
    return face;
}

// Made when the module starts, not at the first call, which may come when memory is full.
[[maybe_unused]] const Face& kFaceAtStart = TheFace();

// Keeps the message without allocating: the room reserved for it is never outgrown.
void KeepMessage(Face& face, std::string_view message) {
    face.lastError.assign(message.substr(0, std::min(message.size(), face.lastError.capacity())));
}

// Whether a successful call clears the last message: fx_alloc and fx_free, which a page
// calls around the others, keep it, so that a failure can be read after its buffer is freed.
enum class OnSuccess { clearMessage, keepMessage };

// Runs one call of the face unless an earlier one trapped; keeps its message. `noMemory` is
// the message when memory runs out during the call, naming what was being done; null for a
// call that never allocates.
template <typename Call>
int32_t Guarded(const char* noMemory, Call call, OnSuccess onSuccess = OnSuccess::clearMessage) {
    Face& face = TheFace();
    if (face.callUnderWay) face.trapped = true;
    if (face.trapped) {
        KeepMessage(face, kTrappedMessage);
        return FX_TRAPPED;
    }
    // Memory for the answer is held before a call that may run out of it; when not even that
    // can be had, the call is not made.
    if (noMemory && !RefillMemoryReserve()) {
        KeepMessage(face, noMemory);
        return FX_NO_MEMORY;
    }
    face.callUnderWay = true;
    try {
        const Outcome outcome = call(face.stage, ActiveHost());
        face.callUnderWay = false;
        if (outcome.status != FX_OK || onSuccess == OnSuccess::clearMessage) {
            KeepMessage(face, outcome.message);
        }
        return outcome.status;
    } catch (const std::bad_alloc&) {
        face.callUnderWay = false;
        KeepMessage(face, noMemory ? noMemory : "out of memory");
        return FX_NO_MEMORY;
    }
}

PixelInput Pixels(const uint8_t* pixels, int32_t byteCount, int32_t width, int32_t height,
                  int32_t format) {
    return PixelInput{pixels, byteCount, width, height, format};
}

// A pointer into the stage for reading, or null (with the reason kept) without one.
const uint8_t* StageBytes(const char* noMemory, const uint8_t* (*pick)(PageStage&)) {
    const uint8_t* bytes = nullptr;
    Guarded(noMemory, [&](PageStage& stage, HostState&) {
        if (!stage.created) return Outcome{FX_NO_STAGE, "no stage: call fx_create first"};
        bytes = pick(stage);
        return Ok();
    });
    return bytes;
}

// The findings' texts, one a line.
std::string FindingLines(const std::vector<fxcommands::Finding>& findings) {
    std::string lines;
    for (const fxcommands::Finding& finding : findings) {
        if (!lines.empty()) lines += '\n';
        lines += finding.text;
    }
    return lines;
}

// fx_print_script and fx_print_named_script: the script kept for fx_script_text.
int32_t PrintNamedScript(const char* noMemory, const char* name, int32_t nameBytes,
                         const char* sceneText, int32_t sceneBytes, int32_t copyHints) {
    TheFace().scriptText.clear();
    return Guarded(noMemory, [&](PageStage&, HostState&) {
        std::string file;
        std::string text;
        if (Outcome read = ReadName(name, nameBytes, file); read.status != FX_OK) return read;
        if (Outcome read = ReadSceneText(sceneText, sceneBytes, text); read.status != FX_OK) {
            return read;
        }
        return PrintSceneScript(file, text, copyHints, TheFace().scriptText);
    });
}

}  // namespace

extern "C" {

uint8_t* fx_alloc(int32_t byteCount) {
    uint8_t* block = nullptr;
    Guarded(
        "fx_alloc: out of memory",
        [&](PageStage&, HostState&) {
            if (byteCount < 1) return Outcome{FX_BAD_SIZE, "fx_alloc of fewer than 1 byte"};
            block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(byteCount)));
            if (!block) return Outcome{FX_NO_MEMORY, "no memory for " + std::to_string(byteCount)};
            try {
                TheFace().blocks.insert(block);
            } catch (const std::bad_alloc&) {
                std::free(block);
                block = nullptr;
                throw;
            }
            return Ok();
        },
        OnSuccess::keepMessage);
    return block;
}

void fx_free(uint8_t* block) {
    Guarded(
        nullptr,
        [&](PageStage&, HostState&) {
            if (block == nullptr) return Ok();
            // A block this face did not hand out is left alone rather than corrupt the heap.
            if (TheFace().blocks.erase(block) == 0) {
                return Outcome{FX_BAD_BUFFER, "fx_free of a block fx_alloc did not give"};
            }
            std::free(block);
            return Ok();
        },
        OnSuccess::keepMessage);
}

const char* fx_last_error() {
    return TheFace().lastError.c_str();
}

const char* fx_plugin_name() {
    return LinkedPluginName();
}

int32_t fx_create(int32_t width, int32_t height) {
    return Guarded(
        "fx_create: out of memory making the screen",
        [&](PageStage& stage, HostState& host) { return CreateStage(stage, host, width, height); });
}

int32_t fx_set_background(const uint8_t* pixels, int32_t byteCount, int32_t width, int32_t height,
                          int32_t format) {
    return Guarded("fx_set_background: out of memory taking or scaling the picture",
                   [&](PageStage& stage, HostState&) {
                       return SetBackground(stage,
                                            Pixels(pixels, byteCount, width, height, format));
                   });
}

int32_t fx_set_background_color(uint32_t rgb) {
    return Guarded("fx_set_background_color: out of memory filling the background",
                   [&](PageStage& stage, HostState&) { return SetBackgroundColour(stage, rgb); });
}

int32_t fx_set_background_fit(int32_t fit) {
    return Guarded("fx_set_background_fit: out of memory placing the background",
                   [&](PageStage& stage, HostState&) { return SetBackgroundFit(stage, fit); });
}

int32_t fx_set_background_builtin(const char* name, int32_t nameBytes) {
    return Guarded("fx_set_background_builtin: out of memory drawing the built-in picture",
                   [&](PageStage& stage, HostState&) {
                       std::string text;
                       if (Outcome read = ReadName(name, nameBytes, text); read.status != FX_OK)
                           return read;
                       return SetBackgroundBuiltin(stage, text);
                   });
}

int32_t fx_add_sprite(int32_t number, const uint8_t* pixels, int32_t byteCount, int32_t width,
                      int32_t height, int32_t format, int32_t cells) {
    return Guarded("fx_add_sprite: out of memory taking the sprite's picture",
                   [&](PageStage& stage, HostState& host) {
                       return AddPageSprite(stage, host, number,
                                            Pixels(pixels, byteCount, width, height, format),
                                            cells);
                   });
}

int32_t fx_add_sprite_builtin(int32_t number, const char* name, int32_t nameBytes, int32_t cells) {
    return Guarded("fx_add_sprite_builtin: out of memory drawing the built-in sheet",
                   [&](PageStage& stage, HostState& host) {
                       std::string text;
                       if (Outcome read = ReadName(name, nameBytes, text); read.status != FX_OK)
                           return read;
                       return AddBuiltinSprite(stage, host, number, text, cells);
                   });
}

int32_t fx_add_picture(const char* name, int32_t nameBytes, const uint8_t* pixels,
                       int32_t byteCount, int32_t width, int32_t height, int32_t format) {
    return Guarded("fx_add_picture: out of memory taking the picture", [&](PageStage& stage,
                                                                           HostState& host) {
        std::string text;
        if (Outcome read = ReadName(name, nameBytes, text); read.status != FX_OK) return read;
        return AddNamedPicture(stage, host, text, Pixels(pixels, byteCount, width, height, format));
    });
}

int32_t fx_set_seed(uint32_t seed) {
    return Guarded("fx_set_seed: out of memory",
                   [&](PageStage&, HostState& host) { return SetSeed(host, seed); });
}

int32_t fx_initialize(int32_t argument) {
    return Guarded("fx_initialize: out of memory starting the plug-in",
                   [&](PageStage& stage, HostState&) { return InitializePlugin(stage, argument); });
}

int32_t fx_message(const char* command, int32_t commandBytes) {
    return Guarded(
        "fx_message: out of memory taking the command", [&](PageStage& stage, HostState&) {
            std::string text;
            if (Outcome read = ReadCommand(command, commandBytes, text); read.status != FX_OK) {
                return read;
            }
            return SendMessage(stage, text);
        });
}

int32_t fx_result() {
    return TheFace().stage.result;
}

const char* fx_result_text() {
    return TheFace().stage.resultText;
}

int32_t fx_timer() {
    return Guarded("fx_timer: out of memory",
                   [&](PageStage& stage, HostState&) { return TickPlugin(stage); });
}

int32_t fx_frame_from_background() {
    return Guarded("fx_frame_from_background: out of memory",
                   [&](PageStage& stage, HostState&) { return FrameFromBackground(stage); });
}

int32_t fx_frame_write(const uint8_t* bgr, int32_t byteCount) {
    return Guarded("fx_frame_write: out of memory",
                   [&](PageStage& stage, HostState&) { return WriteFrame(stage, bgr, byteCount); });
}

int32_t fx_draw() {
    return Guarded("fx_draw: out of memory drawing",
                   [&](PageStage& stage, HostState& host) { return DrawPlugin(stage, host); });
}

int32_t fx_draw_state_only() {
    return Guarded("fx_draw_state_only: out of memory",
                   [&](PageStage& stage, HostState&) { return DrawPluginStateOnly(stage); });
}

const uint8_t* fx_frame_bgr() {
    return StageBytes("fx_frame_bgr: out of memory",
                      [](PageStage& stage) -> const uint8_t* { return stage.frame.bgr.data(); });
}

int32_t fx_frame_bytes() {
    const PageStage& stage = TheFace().stage;
    return stage.created && !TheFace().trapped ? static_cast<int32_t>(stage.frame.bgr.size()) : 0;
}

const uint8_t* fx_frame_rgba() {
    return StageBytes("fx_frame_rgba: out of memory converting the frame to RGBA",
                      [](PageStage& stage) -> const uint8_t* {
                          ConvertFrameToRgba(stage);
                          return stage.rgba.data();
                      });
}

int32_t fx_read_arguments(const char* command, int32_t commandBytes, int32_t* values,
                          int32_t maxValues) {
    int32_t count = 0;
    const int32_t status =
        Guarded("fx_read_arguments: out of memory taking the command", [&](PageStage&, HostState&) {
            std::string text;
            if (Outcome read = ReadCommand(command, commandBytes, text); read.status != FX_OK) {
                return read;
            }
            return ReadArguments(text, values, maxValues, count);
        });
    return status == FX_OK ? count : -status;
}

int32_t fx_check_command(const char* plugin, int32_t pluginBytes, const char* command,
                         int32_t commandBytes) {
    int32_t count = 0;
    TheFace().checkText.clear();
    const int32_t status = Guarded(
        "fx_check_command: out of memory checking the command",
        [&](PageStage& stage, HostState& host) {
            std::string name;
            std::string text;
            if (Outcome read = ReadName(plugin, pluginBytes, name); read.status != FX_OK)
                return read;
            if (!fxcommands::IsCheckedPlugin(name)) {
                return Outcome{FX_BAD_ARGUMENT, "no plug-in named " + fxcommands::Quoted(name) +
                                                    " to check for: fallpetal or agedfilm"};
            }
            if (Outcome read = ReadCommandBytes(command, commandBytes, text);
                read.status != FX_OK) {
                return read;
            }
            // On a stage, its sprites are the scene's: a number none of them is, is reported.
            fxcommands::DeclaredSprites declared;
            for (const auto& [number, sprite] : host.sprites) declared.push_back(number);
            const std::vector<fxcommands::Finding> findings =
                fxcommands::CheckCommand(name, text, stage.created ? &declared : nullptr);
            TheFace().checkText = FindingLines(findings);
            count = static_cast<int32_t>(findings.size());
            return Ok();
        });
    return status == FX_OK ? count : -status;
}

const char* fx_check_text() {
    return TheFace().checkText.c_str();
}

int32_t fx_print_script(const char* sceneText, int32_t sceneBytes) {
    constexpr char kExportName[] = "studio.scene";
    return PrintNamedScript("fx_print_script: out of memory printing the script", kExportName,
                            sizeof kExportName - 1, sceneText, sceneBytes, FX_COPY_CMD);
}

int32_t fx_print_named_script(const char* name, int32_t nameBytes, const char* sceneText,
                              int32_t sceneBytes, int32_t copyHints) {
    return PrintNamedScript("fx_print_named_script: out of memory printing the script", name,
                            nameBytes, sceneText, sceneBytes, copyHints);
}

const char* fx_script_text() {
    return TheFace().scriptText.c_str();
}

}  // extern "C"
