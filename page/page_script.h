// A scene's text printed as a game script by the previewer's own printer (scene/), as
// `fxpreview --print-script` prints the same text saved as a file of that name. A page has no
// files: every picture name is taken as the scene writes it, which is how the previewer finds
// the pictures of a scene the page exported beside them.
#pragma once

#include <cstdint>
#include <string>

#include "page_input.h"

namespace fxhost {

// The script of sceneText, read as the file `name` in the current folder, with copy hints
// for cmd (FX_COPY_CMD) or a POSIX shell (FX_COPY_SH). A fault in the scene is FX_BAD_ARGUMENT
// with the reader's message ("studio.scene:4: unknown keyword 'tics'").
Outcome PrintSceneScript(const std::string& name, const std::string& sceneText, int32_t copyHints,
                         std::string& script);

}  // namespace fxhost
