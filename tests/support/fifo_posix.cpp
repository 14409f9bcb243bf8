/*
 * Creates FIFOs with mkfifo, which fails on an existing path.
 */
#include <sys/stat.h>

#include "fifo.h"

namespace hosttest {

bool MakeFifo(const std::string& path) {
    return mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace hosttest
