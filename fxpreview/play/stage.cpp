/*
 * Builds what a scene plays on and takes it down again. SetUpStage clears the host, fills in
 * screen size, picture directory and seed, then loads the background, the sprites and the plug-ins
 * in that order; sprites go into the host, the background and the plug-ins into the returned
 * Stage. A failure on the way throws, and SetUpStage hands what was loaded so far to TearDownStage
 * before it rethrows. Stage::started tells TearDownStage whether Finalize is due.
 */
#include "stage.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "builtin_art.h"
#include "fx_version.h"
#include "picture_paths.h"
#include "picture_scaling.h"

namespace fxhost {

namespace {

// A built-in picture or a picture file, as a scene line names it.
RgbaImage LoadScenePicture(const Scene& scene, const std::string& name, int32_t cells, int line,
                           Warnings* warnings) {
    RgbaImage picture;
    const std::string prefix = kBuiltinPrefix;
    // The prefix alone decides: a name that starts with it is looked up among the built-in
    // pictures, and an unknown one throws without a file of that name being tried.
    if (name.compare(0, prefix.size(), prefix) == 0) {
        if (!DrawBuiltinPicture(name.substr(prefix.size()), cells, scene.width, scene.height,
                                picture)) {
            throw ErrorAt(
                scene.file, line,
                "unknown built-in picture '" + name + "' (known: " + BuiltinPictureNames() + ")");
        }
        return picture;
    }
    const PicturePath path = ResolvePicturePath(scene.directory, name);
    std::string error;
    if (!DecodeImageFile(path.path, picture, error)) {
        throw ErrorAt(scene.file, line, "cannot load picture '" + name + "': " + error);
    }
    if (path.foundIgnoringCase) {
        const std::string message = scene.file + ":" + std::to_string(line) + ": picture '" + name +
                                    "' is not there as written; using '" + path.path +
                                    "', whose name differs in case";
        warnings ? warnings->Add(message) : ShowWarning(message);
    }
    return picture;
}

// "#rrggbb" as a flat frame; false when the text is not of that form.
bool FlatBackground(const std::string& text, int32_t width, int32_t height, Frame& frame) {
    if (text.size() != 7 || text[0] != '#') return false;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, &end, 16);
    // Digits must run to the end of the text: for "#12345g" strtoul stops at the g, and the caller
    // then tries the name as a picture.
    if (*end != '\0') return false;
    frame = FlatFrame(width, height, static_cast<uint32_t>(rgb));
    return true;
}

Frame LoadBackground(const Scene& scene, Warnings* warnings) {
    Frame frame;
    // The two branches differ in type, so the conditional yields a temporary string; binding it to
    // a const reference keeps it alive until the function returns. An empty background thus means
    // black.
    const std::string& name = scene.background.empty() ? "#000000" : scene.background;
    if (FlatBackground(name, scene.width, scene.height, frame)) return frame;
    const RgbaImage picture = LoadScenePicture(scene, name, 1, scene.backgroundLine, warnings);
    return ToFrame(FitToScreen(picture, scene.width, scene.height, scene.backgroundFit),
                   scene.width, scene.height);
}

void AddSceneSprite(const Scene& scene, const SpriteLine& sprite, HostState& host) {
    RgbaImage picture =
        LoadScenePicture(scene, sprite.file, sprite.cells, sprite.line, host.warnings);
    // Tested before the divisions below: a picture 3 pixels wide cut into 4 cells would give cells
    // of 0 pixels.
    if (picture.width < sprite.cells) {
        throw ErrorAt(scene.file, sprite.line,
                      "sprite picture '" + sprite.file + "' is " + std::to_string(picture.width) +
                          " pixels wide, too narrow for " + std::to_string(sprite.cells) +
                          " cells");
    }
    // The engine cuts the picture into cells of width / cells pixels: the rest on the right
    // is never shown.
    if (const int32_t rest = picture.width % sprite.cells; rest != 0) {
        // For 100 pixels and 8 cells, each cell is 100 / 8 = 12 pixels wide and 100 % 8 = 4
        // columns are left over. The sprite is still added after the warning.
        const std::string message =
            scene.file + ":" + std::to_string(sprite.line) + ": sprite " +
            std::to_string(sprite.number) + " '" + sprite.file + "' is " +
            std::to_string(picture.width) + " pixels wide, which " + std::to_string(sprite.cells) +
            " cells do not divide: each cell is " + std::to_string(picture.width / sprite.cells) +
            " pixels wide and the " + std::to_string(rest) +
            " columns on the right are never shown";
        host.warnings ? host.warnings->Add(message) : ShowWarning(message);
    }
    AddSprite(host, sprite.number, std::move(picture), sprite.cells);
}

// A plug-in of another version than the previewer's loads, with a note on standard error:
// once per file and version, however often a looping window loads it again.
void NoteOtherVersion(const PluginModule& module) {
    const std::string mismatch = VersionMismatch(module, FX_VERSION);
    if (mismatch.empty()) return;
    // The message text is the key. The lock covers the look-up and the print together, so two
    // threads setting up stages cannot both print the same note.
    static std::mutex guard;
    static std::set<std::string> noted;
    const std::lock_guard<std::mutex> lock(guard);
    if (!noted.insert(mismatch).second) return;
    std::fprintf(stderr, "fxpreview: note: %s as fxpreview is\n", mismatch.c_str());
    std::fflush(stderr);
}

void LoadPlugins(const Scene& scene, const std::string& directory, Stage& stage) {
    for (const PluginLine& line : scene.plugins) {
        PluginModule module;
        std::string error;
        if (!LoadPlugin(module, directory, line.name, error)) {
            throw ErrorAt(scene.file, line.line,
                          "cannot load plug-in '" + line.name + "': " + error);
        }
        NoteOtherVersion(module);
        // One module is added per plug-in line, in order, so plugins[i] belongs to
        // scene.plugins[i]; StartPlugins pairs the arguments by that index.
        stage.plugins.push_back(module);
    }
}

}  // namespace

Stage SetUpStage(const Scene& scene, const std::string& pluginDirectory, HostState& host,
                 Warnings* warnings) {
    host = HostState{};
    host.screenWidth = scene.width;
    host.screenHeight = scene.height;
    host.pictureDirectory = scene.directory;
    // Must be set before the sprites are loaded, since AddSceneSprite reports through
    // host.warnings.
    host.warnings = warnings;
    host.seed = scene.seed;  // answered from the plug-ins' load on
    Stage stage;
    try {
        stage.background = LoadBackground(scene, warnings);
        for (const SpriteLine& sprite : scene.sprites) AddSceneSprite(scene, sprite, host);
        LoadPlugins(scene, pluginDirectory, stage);
    } catch (...) {
        TearDownStage(stage, host);
        throw;
    }
    return stage;
}

void TearDownStage(Stage& stage, HostState& host) {
    for (PluginModule& module : stage.plugins) {
        // Finalize is code inside the plug-in, so it has to run before the unload. The host is
        // cleared only after the loop and still holds its state during these calls.
        if (stage.started && module.entries.finalize) module.entries.finalize();
        UnloadPlugin(module);
    }
    stage.plugins.clear();
    stage.started = false;
    host = HostState{};
}

}  // namespace fxhost
