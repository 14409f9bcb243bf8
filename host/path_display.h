// The one place a path is made ready for a message: on Windows with backslashes throughout,
// as Windows spells paths (a path joined from a folder given with "\\" and a name would
// otherwise mix the two); elsewhere as it is. One implementation file per platform
// (path_display_posix.cpp, also for WebAssembly, and path_display_win32.cpp).
#pragma once

#include <string>

namespace fxhost {

std::string PathForDisplay(const std::string& path);

}  // namespace fxhost
