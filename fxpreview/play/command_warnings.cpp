/*
 * Runs the command checker over a scene's plug-in arguments and then over its timeline, and turns
 * each finding into one line of text that starts with its place in the scene. WarnAboutCommands
 * passes those lines on to the run's warnings in the same order. A finding neither changes the
 * scene nor stops the pass.
 */
#include "command_warnings.h"

#include "check_text.h"
#include "command_check.h"

namespace fxhost {

std::vector<std::string> CommandWarnings(const Scene& scene) {
    std::vector<std::string> lines;
    for (const PluginLine& plugin : scene.plugins) {
        const std::string where = scene.file + ":" + std::to_string(plugin.line) + ": plugin " +
                                  plugin.name + " " + fxcommands::Quoted(plugin.argument) + ": ";
        for (const fxcommands::Finding& finding :
             fxcommands::CheckArgument(plugin.name, plugin.argument)) {
            lines.push_back(where + finding.text);
        }
    }
    // The numbers of all sprite lines are gathered before the first cue is checked, so each cue is
    // judged against the whole set.
    fxcommands::DeclaredSprites declared;
    for (const SpriteLine& sprite : scene.sprites) declared.push_back(sprite.number);
    for (const Cue& cue : scene.timeline) {
        const std::string where = scene.file + ":" + std::to_string(cue.line) + ": tick " +
                                  std::to_string(cue.tick) + ": " + cue.plugin + " " +
                                  fxcommands::Quoted(cue.command) + ": ";
        for (const fxcommands::Finding& finding :
             fxcommands::CheckCommand(cue.plugin, cue.command, &declared)) {
            lines.push_back(where + finding.text);
        }
    }
    return lines;
}

void WarnAboutCommands(const Scene& scene, Warnings& warnings) {
    for (const std::string& line : CommandWarnings(scene)) warnings.Add(line);
}

}  // namespace fxhost
