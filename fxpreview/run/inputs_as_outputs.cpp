/*
 * Gathers the files a scene reads into one list, each entry with its path, its line and a phrase
 * for the message, and looks for each among the run's outputs. The outputs are identified first,
 * so the list is built only if one of them was found on the disk. The first match ends the search
 * with a SceneError worded from both sides.
 */
#include "inputs_as_outputs.h"

#include <optional>

#include "command_check.h"
#include "message_text.h"
#include "output_platform.h"
#include "picture_paths.h"

namespace fxhost {

namespace {

constexpr char kBuiltinPrefix[] = "builtin:";

struct SceneInput {
    std::string path;  // as opened
    int line = 0;      // 0: the scene file itself
    std::string what;  // "the background 'bg.png'"
};

// Names that are empty, start with '#' or carry the built-in prefix lead to no file on the disk,
// so they never become inputs.
bool IsPictureFile(const std::string& name) {
    return !name.empty() && name[0] != '#' && !name.starts_with(kBuiltinPrefix);
}

void AddPicture(const Scene& scene, const std::string& name, int line, const std::string& what,
                std::vector<SceneInput>& inputs) {
    if (!IsPictureFile(name)) return;
    inputs.push_back({ResolvePicturePath(scene.directory, name).path, line, what});
}

std::vector<SceneInput> InputsOf(const Scene& scene) {
    std::vector<SceneInput> inputs;
    // A scene from standard input or a built-in one has no file of its own that an output could
    // replace.
    if (scene.file != kStandardInputName && !scene.file.starts_with(kBuiltinPrefix)) {
        inputs.push_back({scene.file, 0, "the scene file itself"});
    }
    AddPicture(scene, scene.background, scene.backgroundLine,
               "the scene's background '" + EscapeForMessage(scene.background) + "'", inputs);
    for (const SpriteLine& sprite : scene.sprites) {
        AddPicture(scene, sprite.file, sprite.line,
                   "the picture '" + EscapeForMessage(sprite.file) + "' of sprite " +
                       std::to_string(sprite.number),
                   inputs);
    }
    for (const Cue& cue : scene.timeline) {
        for (const std::string& name : fxcommands::PictureFiles(cue.plugin, cue.command)) {
            AddPicture(scene, name, cue.line,
                       "the picture '" + EscapeForMessage(name) + "' that the " + cue.plugin +
                           " command loads",
                       inputs);
        }
    }
    return inputs;
}

std::string Where(const Scene& scene, const SceneInput& input) {
    if (input.line == 0) return EscapeForMessage(scene.file);
    return "read at " + EscapeForMessage(scene.file) + ":" + std::to_string(input.line);
}

}  // namespace

void RefuseOutputsThatAreInputs(const Scene& scene, const std::vector<RunOutput>& outputs) {
    std::vector<std::optional<FileIdentity>> written;
    bool anyThere = false;
    for (const RunOutput& output : outputs) {
        // Kept parallel to outputs: written[i] belongs to outputs[i], and is empty when the path
        // could not be identified.
        written.push_back(IdentifyFile(output.path));
        anyThere = anyThere || written.back().has_value();
    }
    if (!anyThere) return;  // nothing to overwrite: no input need be looked at
    for (const SceneInput& input : InputsOf(scene)) {
        const std::optional<FileIdentity> read = IdentifyFile(input.path);
        // Needed before the comparison below: two empty optionals compare equal, so a missing
        // picture would otherwise match an output that does not exist yet.
        if (!read) continue;
        for (size_t i = 0; i < outputs.size(); ++i) {
            if (written[i] != read) continue;
            throw SceneError(outputs[i].chosenBy + ": the run would overwrite '" +
                             EscapeForMessage(outputs[i].path) + "', " + input.what + " (" +
                             Where(scene, input) + "): write the output elsewhere");
        }
    }
}

}  // namespace fxhost
