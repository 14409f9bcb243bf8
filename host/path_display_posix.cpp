/*
 * Hands a path back for messages unchanged, as a copy.
 */
#include "path_display.h"

namespace fxhost {

std::string PathForDisplay(const std::string& path) {
    return path;
}

}  // namespace fxhost
