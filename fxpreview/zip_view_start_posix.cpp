// Programs on POSIX are not started from a zip's view: nothing to check.
#include "zip_view_start.h"

namespace fxhost {

bool StartedFromInsideZip(const std::vector<std::string>&) {
    return false;
}

}  // namespace fxhost
