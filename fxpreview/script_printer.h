// A scene's timeline as the lines of a game script: the sprites and plug-ins to load, then
// each command as its plug-in receives it, with the waits between them in animation ticks.
#pragma once

#include <string>

#include "scene.h"

namespace fxhost {

// One statement a line, in the order the game would run them:
//   sprite NUMBER CELLS PICTURE     load PICTURE into sprite NUMBER with CELLS cells
//   plugin NAME.dll [ARGUMENT]      load the plug-in, Initialize gets ARGUMENT
//   wait TICKS                      let that many animation ticks pass
//   send NAME COMMAND               send COMMAND, unchanged, to NAME's Message
// with "#" lines noting the scene's rate, what the game must supply itself (the previewer's
// built-in pictures), which picture files to copy into the game's folder (the game opens
// names from there, the previewer from the scene's folder), that a seed is the previewer's
// only, which commands answer, and, last, that the effects run on after the last command.
std::string PrintScript(const Scene& scene);

}  // namespace fxhost
