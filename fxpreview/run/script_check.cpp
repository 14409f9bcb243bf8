/*
 * Does the loading half of a render and reports what it turns up. One Warnings object gathers
 * first the messages about the commands, then those of setting up the stage, then those of the
 * pictures the commands name, and its list is the result.
 */
#include "script_check.h"

#include "command_check.h"
#include "command_warnings.h"
#include "plugin_pictures.h"
#include "services.h"
#include "stage.h"
#include "warnings.h"

namespace fxhost {

namespace {

// The pictures an "at" line has AllocDIB load, loaded as the host would load them then.
void CheckCommandPictures(const Scene& scene, const Cue& cue, Warnings& warnings) {
    const std::string where = scene.file + ":" + std::to_string(cue.line) + ": tick " +
                              std::to_string(cue.tick) + ": AllocDIB: ";
    for (const std::string& name : fxcommands::PictureFiles(cue.plugin, cue.command)) {
        RgbaImage picture;
        // The decoded picture is dropped at the end of each round: only the messages matter here.
        LoadPluginPicture(scene.directory, scene.width, scene.height, name, picture,
                          [&](const std::string& message) { warnings.Add(where + message); });
    }
}

}  // namespace

std::vector<std::string> CheckSceneForScript(const Scene& scene,
                                             const std::string& pluginDirectory) {
    Warnings warnings;
    WarnAboutCommands(scene, warnings);
    HostState& host = ActiveHost();
    // Built only for what loading brings up, so it comes down at once; the picture checks below
    // need just the scene.
    Stage stage = SetUpStage(scene, pluginDirectory, host, &warnings);
    TearDownStage(stage, host);
    for (const Cue& cue : scene.timeline) CheckCommandPictures(scene, cue, warnings);
    return warnings.all();
}

}  // namespace fxhost
