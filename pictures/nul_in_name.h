// A name reaches the system as a C string, which ends at its first NUL: a check that sees the
// whole name and the call that opens it would see two different names. Every name that can
// hold a NUL (scene lines, names handed to the tools) is refused with this rule before it is
// checked or opened.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fxhost {

// The 0-based position of the first NUL byte in text, or none.
std::optional<size_t> NulPosition(std::string_view text);

// "<what> holds a NUL byte at byte N" with N counted from 1, for the messages of the refusals.
std::string NulMessage(std::string_view what, size_t position);

}  // namespace fxhost
