/*
 * Turns a path's slashes into backslashes for messages, on a copy.
 */
#include <algorithm>

#include "path_display.h"

namespace fxhost {

std::string PathForDisplay(const std::string& path) {
    std::string shown = path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
}

}  // namespace fxhost
