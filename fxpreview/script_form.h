// How this previewer prints a scene as a game script: copy hints as commands for this
// system's shell (cmd on Windows, a POSIX shell elsewhere), with each picture looked up on
// disk as the previewer opens it.
#pragma once

#include "script_printer.h"

namespace fxhost {

ScriptOptions PreviewScriptOptions();

}  // namespace fxhost
