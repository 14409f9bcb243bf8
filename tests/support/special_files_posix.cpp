/*
 * Creates owner-only FIFOs; an existing path makes mkfifo fail.
 */
#include <sys/stat.h>

#include "special_files.h"

namespace hosttest {

bool MakeFifo(const std::string& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace hosttest
