#include "script_printer.h"

#include <algorithm>
#include <sstream>

#include "builtin_art.h"
#include "command_check.h"
#include "command_letters.h"

namespace fxhost {

namespace {

bool IsBuiltinPicture(const std::string& name) {
    return name.rfind(kBuiltinPrefix, 0) == 0;
}

bool IsAbsoluteName(const std::string& name) {
    const bool drive = name.size() >= 2 && name[1] == ':';
    return drive || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

// Where the previewer opens a relative name of the scene: in the scene's directory.
std::string PathInScene(const Scene& scene, const std::string& name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return scene.directory.empty() ? path : scene.directory + "/" + path;
}

// The parts of a path between its separators ("/" or "\\"), empty ones left out.
std::vector<std::string> PathParts(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : path) {
        if (c != '/' && c != '\\') {
            part += c;
            continue;
        }
        if (!part.empty()) parts.push_back(part);
        part.clear();
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string JoinParts(const std::vector<std::string>& parts, size_t first, size_t end, char slash) {
    std::string path;
    for (size_t k = first; k < end; ++k)
        path += (k == first ? "" : std::string(1, slash)) + parts[k];
    return path;
}

// A picture file to copy: where the previewer finds it, and the name the game opens.
struct PictureCopy {
    std::string from;
    std::vector<std::string> to;  // the name's parts, as found on disk
};

// A name found only by ignoring case is copied under its name on disk: the last parts of the
// path found, as many as the name has.
PictureCopy CopyOf(const Scene& scene, const std::string& name, const PictureLookup& lookup) {
    const PicturePath found = lookup(scene.directory, name);
    if (!found.foundIgnoringCase) return {PathInScene(scene, name), PathParts(name)};
    const std::vector<std::string> onDisk = PathParts(found.path);
    const size_t count = std::min(PathParts(name).size(), onDisk.size());
    std::string from = found.path;
    std::replace(from.begin(), from.end(), '\\', '/');
    return {from, {onDisk.end() - static_cast<ptrdiff_t>(count), onDisk.end()}};
}

// The picture files of the scene that the game opens by their names: its sprites' and those
// its commands have AllocDIB load, each file once, in the order of the scene.
std::vector<PictureCopy> GamePictures(const Scene& scene, const PictureLookup& lookup,
                                      std::vector<std::string>& absolute) {
    std::vector<PictureCopy> copies;
    const auto add = [&](const std::string& name) {
        if (IsBuiltinPicture(name) || name.empty()) return;
        if (IsAbsoluteName(name)) {
            if (std::find(absolute.begin(), absolute.end(), name) == absolute.end())
                absolute.push_back(name);
            return;
        }
        PictureCopy copy = CopyOf(scene, name, lookup);
        const bool listed = std::any_of(copies.begin(), copies.end(),
                                        [&](const PictureCopy& c) { return c.from == copy.from; });
        if (!listed) copies.push_back(std::move(copy));
    };
    for (const SpriteLine& sprite : scene.sprites) add(sprite.file);
    for (const Cue& cue : scene.timeline) {
        for (const std::string& name : fxcommands::PictureFiles(cue.plugin, cue.command)) add(name);
    }
    return copies;
}

void PrintHeader(const Scene& scene, std::ostream& out) {
    out << "# " << scene.file << " as a game script (" << scene.ticks << " ticks in the scene, "
        << scene.rate << " a second in the preview; waits in the engine's animation ticks)\n";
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

// A path in double quotes for the shell: a POSIX shell takes \\ " $ and ` after a backslash.
std::string Quoted(const std::string& path, CopyForm form) {
    std::string quoted = "\"";
    for (const char c : path) {
        if (form == CopyForm::posix && (c == '\\' || c == '"' || c == '$' || c == '`')) {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// cmd expands % even between quotes, and no Windows name holds a quote: such a name is
// named for copying by hand instead.
bool CmdTakes(const std::string& path) {
    return path.find_first_of("%\"") == std::string::npos;
}

constexpr char kGameFolder[] = "GAME FOLDER";

// The commands that copy one file: its folder made first, when it has one not made before.
void PrintCopy(const PictureCopy& copy, CopyForm form, std::vector<std::string>& folders,
               std::ostream& out) {
    const char slash = form == CopyForm::windows ? '\\' : '/';
    std::string from = copy.from;
    std::replace(from.begin(), from.end(), '/', slash);
    const std::string to =
        std::string(kGameFolder) + slash + JoinParts(copy.to, 0, copy.to.size(), slash);
    if (form == CopyForm::windows && !(CmdTakes(from) && CmdTakes(to))) {
        out << "#   " << from << " into the game's folder as " << to.substr(sizeof kGameFolder)
            << ": by hand, since cmd would change the % in its name\n";
        return;
    }
    if (copy.to.size() > 1) {
        const std::string folder =
            std::string(kGameFolder) + slash + JoinParts(copy.to, 0, copy.to.size() - 1, slash);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
            if (form == CopyForm::windows) {
                out << "#   mkdir " << Quoted(folder, form) << " 2>nul\n";
            } else {
                out << "#   mkdir -p " << Quoted(folder, form) << "\n";
            }
        }
    }
    out << "#   " << (form == CopyForm::windows ? "copy " : "cp ") << Quoted(from, form) << " "
        << Quoted(to, form) << "\n";
}

// The game opens picture names from its own folder, the previewer from the scene's.
void PrintPicturesToCopy(const Scene& scene, const ScriptOptions& options, std::ostream& out) {
    std::vector<std::string> absolute;
    const std::vector<PictureCopy> copies = GamePictures(scene, options.lookup, absolute);
    if (copies.empty() && absolute.empty()) return;
    if (!copies.empty()) {
        out << "# the game opens picture names from its own folder: copy these files into it, "
            << "with the game's folder for " << kGameFolder << " ("
            << (options.form == CopyForm::windows ? "cmd" : "shell") << " commands)\n";
    }
    std::vector<std::string> folders;
    for (const PictureCopy& copy : copies) PrintCopy(copy, options.form, folders, out);
    for (const std::string& name : absolute) {
        out << "#   " << name << " is an absolute path: the game opens it there, on the "
            << "player's machine too; name it relative to the game's folder\n";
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
    if (cue.command.find(kBuiltinPrefix) != std::string::npos) {
        out << "# names pictures drawn by fxpreview: the game needs picture files\n";
    }
    if (fxcommands::AsksForAnswer(cue.command))
        out << "# answers through Message's result and text\n";
    out << "send " << cue.plugin << " " << cue.command << "\n";
}

// What the scene plays after its last command, and what the game does after it.
void PrintEnd(const Scene& scene, int32_t lastCommandTick, std::ostream& out) {
    const int32_t rest = scene.ticks - lastCommandTick;
    if (!scene.timeline.empty() && rest > 1) {
        out << "# the scene plays " << rest - 1 << " more ticks after the last command\n";
    }
    out << "# in the game the effects run on, tick after tick, until the script stops them";
    for (const PluginLine& plugin : scene.plugins) {
        if (plugin.name == "fallpetal") out << "; fallpetal: send fallpetal x";
        if (plugin.name == "agedfilm") out << "; agedfilm: send agedfilm s,-1";
    }
    out << "\n";
}

}  // namespace

PicturePath PictureAsWritten(const std::string& directory, const std::string& name) {
    return {directory.empty() ? name : directory + "/" + name, false};
}

std::string PrintScript(const Scene& scene, const ScriptOptions& options) {
    std::ostringstream out;
    PrintHeader(scene, out);
    PrintPicturesToCopy(scene, options, out);
    for (const SpriteLine& sprite : scene.sprites) PrintSprite(sprite, out);
    for (const PluginLine& plugin : scene.plugins) PrintPlugin(plugin, out);
    int32_t now = 0;
    for (const Cue& cue : scene.timeline) {
        if (cue.tick > now) out << "wait " << cue.tick - now << "\n";
        now = cue.tick;
        PrintCue(cue, out);
    }
    PrintEnd(scene, now, out);
    return out.str();
}

}  // namespace fxhost
