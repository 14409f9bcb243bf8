// The POSIX build has no preview window: --window is refused as an option of this build.
#include <stdexcept>

#include "preview_window.h"

namespace fxhost {

bool WindowAvailable() {
    return false;
}

void RunPreviewWindow(const Scene&, const WindowRequest&) {
    throw std::invalid_argument(
        "--window is available in the Windows build (fxpreview.exe); here, write the animation "
        "or PNG frames with --frames");
}

}  // namespace fxhost
