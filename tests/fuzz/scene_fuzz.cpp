// Fuzz target: the scene reader on any file's bytes. It either answers a scene or throws a
// SceneError whose message names the file and the line and stays readable in length; nothing else
// may leave it. A scene it answers keeps every rule the reader checks: sizes and counts in their
// ranges, plug-ins plain and loaded once, sprites declared once, cues in tick order for loaded
// plug-ins and before the last tick, and no NUL in any name or command, and every name and
// command UTF-8 text.
#include <cstdint>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "failure.h"
#include "scene.h"
#include "scene_text.h"

namespace {

using fuzzing::Fail;

constexpr char kFile[] = "fuzz.scene";
// Each text from the input is cut to 80 bytes in a message and may be escaped to four times
// its size; a message names at most two such texts besides its own words.
constexpr size_t kLongestMessage = 2048;

// A NUL, or bytes that are not UTF-8: no name or command the reader answers may hold either.
bool NotCleanText(const std::string& text) {
    return text.find('\0') != std::string::npos || fxhost::FirstNonUtf8Byte(text).has_value();
}

void CheckError(const fxhost::SceneError& error) {
    const std::string message = error.what();
    if (message.compare(0, std::strlen(kFile) + 1, std::string(kFile) + ":") != 0) {
        Fail("a scene error without the file in front: %.200s", message.c_str());
    }
    if (message.size() > kLongestMessage) {
        Fail("a scene error of %zu bytes: %.200s", message.size(), message.c_str());
    }
    if (NotCleanText(message)) Fail("a scene error holding a NUL or a byte that is not UTF-8");
}

void CheckNames(const fxhost::Scene& scene) {
    if (NotCleanText(scene.background) || NotCleanText(scene.output))
        Fail("a NUL or a byte that is not UTF-8 in a name");
    for (const auto& sprite : scene.sprites) {
        if (NotCleanText(sprite.file))
            Fail("a NUL or non-UTF-8 byte in sprite %d's picture", sprite.number);
    }
    for (const auto& cue : scene.timeline) {
        if (NotCleanText(cue.command) || NotCleanText(cue.plugin))
            Fail("a NUL or non-UTF-8 byte in line %d", cue.line);
    }
    for (const auto& plugin : scene.plugins) {
        if (NotCleanText(plugin.argument)) Fail("a NUL or non-UTF-8 byte in line %d", plugin.line);
    }
}

void CheckScene(const fxhost::Scene& scene) {
    if (scene.width < 2 || scene.width > 8192 || scene.height < 2 || scene.height > 8192) {
        Fail("a screen of %d x %d", scene.width, scene.height);
    }
    if (scene.ticks < 1 || scene.ticks > 100000) Fail("%d ticks", scene.ticks);
    if (scene.rate < 1 || scene.rate > 100) Fail("a rate of %d", scene.rate);
    if (scene.plugins.empty()) Fail("a scene without a plug-in");
    std::set<std::string> plugins;
    for (const auto& plugin : scene.plugins) {
        if (!fxhost::IsPlainName(plugin.name)) Fail("plug-in name on line %d", plugin.line);
        if (!plugins.insert(plugin.name).second) Fail("plug-in loaded twice, line %d", plugin.line);
    }
    std::set<int32_t> sprites;
    for (const auto& sprite : scene.sprites) {
        if (!sprites.insert(sprite.number).second) Fail("sprite %d twice", sprite.number);
        if (sprite.cells < 1 || sprite.cells > 4096) Fail("sprite of %d cells", sprite.cells);
    }
    int32_t previous = 0;
    for (const auto& cue : scene.timeline) {
        if (cue.tick < previous || cue.tick >= scene.ticks) Fail("cue at tick %d", cue.tick);
        if (!plugins.count(cue.plugin)) Fail("cue for a plug-in not loaded, line %d", cue.line);
        previous = cue.tick;
    }
    for (const int32_t tick : scene.pngFrames) {
        if (tick < 0 || tick >= scene.ticks) Fail("PNG frame at tick %d", tick);
    }
    CheckNames(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As a scene file is read: UTF-16 with a byte-order mark made UTF-8, pictures refused.
    const std::vector<uint8_t> bytes(data, data + size);
    try {
        CheckScene(fxhost::ParseScene(fxhost::SceneTextFromBytes(bytes, kFile), kFile));
    } catch (const fxhost::SceneError& error) {
        CheckError(error);
    } catch (const std::exception& error) {
        Fail("the scene reader threw something else: %.200s", error.what());
    }
    return 0;
}
