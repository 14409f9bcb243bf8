// Command text made fit for a one-line message: printable ASCII, other bytes as \xNN, long
// runs cut.
#pragma once

#include <string>
#include <string_view>

namespace fxcommands {

// The bytes in single quotes, each byte outside printable ASCII (and the backslash kept as
// it is) written \xNN; beyond 40 bytes the rest is cut and "..." follows.
std::string Quoted(std::string_view bytes);

}  // namespace fxcommands
