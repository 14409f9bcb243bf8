// The page's C face: a thin layer over the one stage of this module. Each call is guarded: a
// call that traps never returns, so a call that finds the one before it still under way
// knows that it trapped, and from then on every call answers FX_TRAPPED.
#include "page_face.h"

#include <cstdlib>
#include <set>
#include <string>

#include "check_text.h"
#include "command_check.h"
#include "linked_plugin.h"
#include "page_input.h"
#include "page_stage.h"

namespace {

using namespace fxhost;

constexpr char kTrappedMessage[] =
    "an earlier call trapped and never returned; this module instance is unusable: create a "
    "new one";

struct Face {
    PageStage stage;
    std::set<uint8_t*> blocks;  // fx_alloc's blocks not yet freed
    std::string lastError;
    std::string checkText;  // fx_check_command's findings
    bool callUnderWay = false;
    bool trapped = false;
};

Face& TheFace() {
    static Face face;
    return face;
}

// Whether a successful call clears the last message: fx_alloc and fx_free, which a page
// calls around the others, keep it, so that a failure can be read after its buffer is freed.
enum class OnSuccess { clearMessage, keepMessage };

// Runs one call of the face unless an earlier one trapped; keeps its message.
template <typename Call>
int32_t Guarded(Call call, OnSuccess onSuccess = OnSuccess::clearMessage) {
    Face& face = TheFace();
    if (face.callUnderWay) face.trapped = true;
    if (face.trapped) {
        face.lastError = kTrappedMessage;
        return FX_TRAPPED;
    }
    face.callUnderWay = true;
    const Outcome outcome = call(face.stage, ActiveHost());
    face.callUnderWay = false;
    if (outcome.status != FX_OK || onSuccess == OnSuccess::clearMessage) {
        face.lastError = outcome.message;
    }
    return outcome.status;
}

PixelInput Pixels(const uint8_t* pixels, int32_t byteCount, int32_t width, int32_t height,
                  int32_t format) {
    return PixelInput{pixels, byteCount, width, height, format};
}

// A pointer into the stage for reading, or null (with the reason kept) without one.
const uint8_t* StageBytes(const uint8_t* (*pick)(PageStage&)) {
    const uint8_t* bytes = nullptr;
    Guarded([&](PageStage& stage, HostState&) {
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

}  // namespace

extern "C" {

uint8_t* fx_alloc(int32_t byteCount) {
    uint8_t* block = nullptr;
    Guarded(
        [&](PageStage&, HostState&) {
            if (byteCount < 1) return Outcome{FX_BAD_SIZE, "fx_alloc of fewer than 1 byte"};
            block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(byteCount)));
            if (!block) return Outcome{FX_NO_MEMORY, "no memory for " + std::to_string(byteCount)};
            TheFace().blocks.insert(block);
            return Ok();
        },
        OnSuccess::keepMessage);
    return block;
}

void fx_free(uint8_t* block) {
    Guarded(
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
        [&](PageStage& stage, HostState& host) { return CreateStage(stage, host, width, height); });
}

int32_t fx_set_background(const uint8_t* pixels, int32_t byteCount, int32_t width, int32_t height,
                          int32_t format) {
    return Guarded([&](PageStage& stage, HostState&) {
        return SetBackground(stage, Pixels(pixels, byteCount, width, height, format));
    });
}

int32_t fx_set_background_color(uint32_t rgb) {
    return Guarded([&](PageStage& stage, HostState&) { return SetBackgroundColour(stage, rgb); });
}

int32_t fx_set_background_fit(int32_t fit) {
    return Guarded([&](PageStage& stage, HostState&) { return SetBackgroundFit(stage, fit); });
}

int32_t fx_set_background_builtin(const char* name, int32_t nameBytes) {
    return Guarded([&](PageStage& stage, HostState&) {
        std::string text;
        if (Outcome read = ReadName(name, nameBytes, text); read.status != FX_OK) return read;
        return SetBackgroundBuiltin(stage, text);
    });
}

int32_t fx_add_sprite(int32_t number, const uint8_t* pixels, int32_t byteCount, int32_t width,
                      int32_t height, int32_t format, int32_t cells) {
    return Guarded([&](PageStage& stage, HostState& host) {
        return AddPageSprite(stage, host, number, Pixels(pixels, byteCount, width, height, format),
                             cells);
    });
}

int32_t fx_add_sprite_builtin(int32_t number, const char* name, int32_t nameBytes, int32_t cells) {
    return Guarded([&](PageStage& stage, HostState& host) {
        std::string text;
        if (Outcome read = ReadName(name, nameBytes, text); read.status != FX_OK) return read;
        return AddBuiltinSprite(stage, host, number, text, cells);
    });
}

int32_t fx_add_picture(const char* name, int32_t nameBytes, const uint8_t* pixels,
                       int32_t byteCount, int32_t width, int32_t height, int32_t format) {
    return Guarded([&](PageStage& stage, HostState& host) {
        std::string text;
        if (Outcome read = ReadName(name, nameBytes, text); read.status != FX_OK) return read;
        return AddNamedPicture(stage, host, text, Pixels(pixels, byteCount, width, height, format));
    });
}

int32_t fx_set_seed(uint32_t seed) {
    return Guarded([&](PageStage&, HostState& host) { return SetSeed(host, seed); });
}

int32_t fx_initialize(int32_t argument) {
    return Guarded([&](PageStage& stage, HostState&) { return InitializePlugin(stage, argument); });
}

int32_t fx_message(const char* command, int32_t commandBytes) {
    return Guarded([&](PageStage& stage, HostState&) {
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
    return Guarded([&](PageStage& stage, HostState&) { return TickPlugin(stage); });
}

int32_t fx_frame_from_background() {
    return Guarded([&](PageStage& stage, HostState&) { return FrameFromBackground(stage); });
}

int32_t fx_frame_write(const uint8_t* bgr, int32_t byteCount) {
    return Guarded([&](PageStage& stage, HostState&) { return WriteFrame(stage, bgr, byteCount); });
}

int32_t fx_draw() {
    return Guarded([&](PageStage& stage, HostState& host) { return DrawPlugin(stage, host); });
}

const uint8_t* fx_frame_bgr() {
    return StageBytes([](PageStage& stage) -> const uint8_t* { return stage.frame.bgr.data(); });
}

int32_t fx_frame_bytes() {
    const PageStage& stage = TheFace().stage;
    return stage.created && !TheFace().trapped ? static_cast<int32_t>(stage.frame.bgr.size()) : 0;
}

const uint8_t* fx_frame_rgba() {
    return StageBytes([](PageStage& stage) -> const uint8_t* {
        ConvertFrameToRgba(stage);
        return stage.rgba.data();
    });
}

int32_t fx_read_arguments(const char* command, int32_t commandBytes, int32_t* values,
                          int32_t maxValues) {
    int32_t count = 0;
    const int32_t status = Guarded([&](PageStage&, HostState&) {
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
    const int32_t status = Guarded([&](PageStage&, HostState&) {
        std::string name;
        std::string text;
        if (Outcome read = ReadName(plugin, pluginBytes, name); read.status != FX_OK) return read;
        if (!fxcommands::IsCheckedPlugin(name)) {
            return Outcome{FX_BAD_ARGUMENT, "no plug-in named " + fxcommands::Quoted(name) +
                                                " to check for: fallpetal or agedfilm"};
        }
        if (Outcome read = ReadCommandBytes(command, commandBytes, text); read.status != FX_OK) {
            return read;
        }
        const std::vector<fxcommands::Finding> findings = fxcommands::CheckCommand(name, text);
        TheFace().checkText = FindingLines(findings);
        count = static_cast<int32_t>(findings.size());
        return Ok();
    });
    return status == FX_OK ? count : -status;
}

const char* fx_check_text() {
    return TheFace().checkText.c_str();
}

}  // extern "C"
