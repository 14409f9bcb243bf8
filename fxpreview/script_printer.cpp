/*
 * Writes a scene as script lines, with "#" notes where game and preview differ. PrintScript sends
 * everything into one string stream: the notes and the pictures to copy, then the sprites and
 * plug-ins, then the commands with the waits between them, and last the closing note. It only
 * reads the scene and opens no picture itself. The waits rest on the timeline being in tick order,
 * which the scene parser enforces.
 */
#include "script_printer.h"

#include <algorithm>
#include <sstream>

#include "builtin_art.h"
#include "command_check.h"
#include "timeline.h"

namespace fxhost {

namespace {

bool IsBuiltinPicture(const std::string& name) {
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    return name.rfind(kBuiltinPrefix, 0) == 0;
}

bool IsAbsoluteName(const std::string& name) {
    // A colon in second place counts as a drive, so "C:a.png" is treated as absolute as well as
    // "C:/a.png".
    const bool drive = name.size() >= 2 && name[1] == ':';
    return drive || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

// Where the previewer opens a relative name of the scene: in the scene's directory.
std::string PathInScene(const Scene& scene, const std::string& name) {
    // With the directory "scenes", the name "art\a.png" becomes "scenes/art/a.png". Only this path
    // for the copy note is changed; the script's own lines keep the name as the scene has it.
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return scene.directory.empty() ? path : scene.directory + "/" + path;
}

// The picture files of the scene that the game opens by their names: its sprites' and those
// its commands have AllocDIB load, each once, in the order of the scene.
std::vector<std::string> GamePictures(const Scene& scene) {
    std::vector<std::string> names;
    const auto add = [&names](const std::string& name) {
        if (IsBuiltinPicture(name) || name.empty()) return;
        // The list is searched from the start each time rather than sorted, which keeps the order
        // of first use.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const SpriteLine& sprite : scene.sprites) add(sprite.file);
    for (const Cue& cue : scene.timeline) {
        for (const std::string& name : fxcommands::PictureFiles(cue.plugin, cue.command)) add(name);
    }
    return names;
}

void PrintHeader(const Scene& scene, std::ostream& out) {
    out << "# " << scene.file << " as a game script (" << scene.ticks << " ticks in the scene, "
        << scene.rate << " a second in the preview; waits in the engine's animation ticks)\n";
    // This asks whether a seed was given, not whether it is nonzero: a seed of 0 is noted too.
    if (scene.seed) {
        out << "# seed " << *scene.seed
            << " is the previewer's own: in the game the random numbers differ\n";
    }
    if (scene.paints > 1) {
        out << "# paints " << scene.paints
            << " is the previewer's own: the game repaints when it must (menus, moves)\n";
    }
    if (!scene.background.empty()) {
        out << "# the background " << scene.background
            << " stands for the game's own screen: the script does not load it\n";
    }
}

// The game opens picture names from its own folder, the previewer from the scene's.
void PrintPicturesToCopy(const Scene& scene, std::ostream& out) {
    const std::vector<std::string> names = GamePictures(scene);
    if (names.empty()) return;
    out << "# the game opens picture names from its own folder: copy these files there\n";
    for (const std::string& name : names) {
        // An absolute name is not joined to the scene's directory, and the note asks for a
        // relative name instead of a copy.
        if (IsAbsoluteName(name)) {
            out << "#   " << name << " is an absolute path: the game opens it there, on the "
                << "player's machine too; name it relative to the game's folder\n";
        } else {
            out << "#   " << PathInScene(scene, name) << " as " << name << "\n";
        }
    }
}

void PrintSprite(const SpriteLine& sprite, std::ostream& out) {
    if (IsBuiltinPicture(sprite.file)) {
        out << "# " << sprite.file << " is drawn by fxpreview: the game needs a picture file\n";
    }
    out << "sprite " << sprite.number << " " << sprite.cells << " " << sprite.file << "\n";
}

void PrintPlugin(const PluginLine& plugin, std::ostream& out) {
    out << "plugin " << plugin.name << ".dll";
    if (!plugin.argument.empty()) out << " " << plugin.argument;
    out << "\n";
}

void PrintCue(const Cue& cue, std::ostream& out) {
    // The prefix may stand anywhere in a command, among its other arguments, so the whole text is
    // searched here and not just its start.
    if (cue.command.find(kBuiltinPrefix) != std::string::npos) {
        out << "# names pictures drawn by fxpreview: the game needs picture files\n";
    }
    if (AsksForAnswer(cue.command)) out << "# answers through Message's result and text\n";
    out << "send " << cue.plugin << " " << cue.command << "\n";
}

// What the scene plays after its last command, and what the game does after it.
void PrintEnd(const Scene& scene, int32_t lastCommandTick, std::ostream& out) {
    // The tick of the last command is itself among those counted. With 100 ticks and the last
    // command at tick 40, rest is 60 and the note says 59, for ticks 41 to 99. A rest of 1 means
    // the command came on the last tick, so there is nothing to note.
    const int32_t rest = scene.ticks - lastCommandTick;
    if (!scene.timeline.empty() && rest > 1) {
        out << "# the scene plays " << rest - 1 << " more ticks after the last command\n";
    }
    // The line is left open here, because the loop adds how to stop each plug-in it knows; the
    // line break follows after it.
    out << "# in the game the effects run on, tick after tick, until the script stops them";
    for (const PluginLine& plugin : scene.plugins) {
        if (plugin.name == "fallpetal") out << "; fallpetal: send fallpetal x";
        if (plugin.name == "agedfilm") out << "; agedfilm: send agedfilm s,-1";
    }
    out << "\n";
}

}  // namespace

std::string PrintScript(const Scene& scene) {
    std::ostringstream out;
    PrintHeader(scene, out);
    PrintPicturesToCopy(scene, out);
    for (const SpriteLine& sprite : scene.sprites) PrintSprite(sprite, out);
    for (const PluginLine& plugin : scene.plugins) PrintPlugin(plugin, out);
    int32_t now = 0;
    for (const Cue& cue : scene.timeline) {
        // Waits are differences between ticks: commands at 0, 5, 5 and 12 give "wait 5" before the
        // second and "wait 7" before the fourth. Commands on the same tick follow each other
        // without a wait.
        if (cue.tick > now) out << "wait " << cue.tick - now << "\n";
        now = cue.tick;
        PrintCue(cue, out);
    }
    PrintEnd(scene, now, out);
    return out.str();
}

}  // namespace fxhost
