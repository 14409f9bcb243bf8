// A scene's timeline as the lines of a game script: the sprites and plug-ins to load, then
// each command as its plug-in receives it, with the waits between them in animation ticks.
#pragma once

#include <functional>
#include <string>

#include "picture_paths.h"
#include "scene.h"

namespace fxhost {

// The shell the copy hints are written for: a POSIX shell's cp and mkdir -p, or cmd's copy
// and mkdir, each with its own separator.
enum class CopyForm { posix, windows };

// Where a picture name of the scene is found: ResolvePicturePath on a machine with files;
// PictureAsWritten where there are none (the page), which takes every name as it is written.
using PictureLookup =
    std::function<PicturePath(const std::string& directory, const std::string& name)>;

PicturePath PictureAsWritten(const std::string& directory, const std::string& name);

struct ScriptOptions {
    CopyForm form = CopyForm::posix;
    PictureLookup lookup = PictureAsWritten;
};

// One statement a line, in the order the game would run them:
//   sprite NUMBER CELLS PICTURE     load PICTURE into sprite NUMBER with CELLS cells
//   plugin NAME.dll [ARGUMENT]      load the plug-in, Initialize gets ARGUMENT
//   wait TICKS                      let that many animation ticks pass
//   send NAME COMMAND               send COMMAND, unchanged, to NAME's Message
// with "#" lines noting the scene's rate, what the game must supply itself (the previewer's
// built-in pictures), which picture files to copy into the game's folder (the game opens
// names from there, the previewer from the scene's folder), that a seed is the previewer's
// only, which commands answer, and, last, that the effects run on after the last command.
// The files to copy are hinted as shell commands of the options' form, one per file as the
// lookup finds it (a name found only by ignoring case under its name on disk), each once.
std::string PrintScript(const Scene& scene, const ScriptOptions& options);

}  // namespace fxhost
