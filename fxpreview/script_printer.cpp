#include "script_printer.h"

#include <sstream>

#include "builtin_art.h"
#include "timeline.h"

namespace fxhost {

namespace {

bool IsBuiltinPicture(const std::string& name) {
    return name.rfind(kBuiltinPrefix, 0) == 0;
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
    if (AsksForAnswer(cue.command)) out << "# answers through Message's result and text\n";
    out << "send " << cue.plugin << " " << cue.command << "\n";
}

}  // namespace

std::string PrintScript(const Scene& scene) {
    std::ostringstream out;
    out << "# " << scene.file << " as a game script (" << scene.ticks
        << " ticks in the scene; waits in animation ticks)\n";
    if (scene.seed) {
        out << "# seed " << *scene.seed
            << " is the previewer's own: in the game the random numbers differ\n";
    }
    for (const SpriteLine& sprite : scene.sprites) PrintSprite(sprite, out);
    for (const PluginLine& plugin : scene.plugins) PrintPlugin(plugin, out);
    int32_t now = 0;
    for (const Cue& cue : scene.timeline) {
        if (cue.tick > now) out << "wait " << cue.tick - now << "\n";
        now = cue.tick;
        PrintCue(cue, out);
    }
    return out.str();
}

}  // namespace fxhost
