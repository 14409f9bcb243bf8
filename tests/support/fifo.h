// FIFOs (named pipes), for the tests of the tools that must refuse files that are not regular.
#pragma once

#include <string>

namespace hosttest {

// Makes a FIFO (named pipe) at path; false when the system cannot.
bool MakeFifo(const std::string& path);

}  // namespace hosttest
