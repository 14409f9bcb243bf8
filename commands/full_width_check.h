// Full-width forms of ASCII characters (U+FF01..U+FF5E) and the ideographic space (U+3000),
// which an input method types in place of the ASCII ones: the plug-ins read them as three
// bytes that are neither digits nor commas. One finding per command names the first and its
// ASCII twin.
#pragma once

#include <optional>
#include <string>

#include "command_check.h"

namespace fxcommands {

// The finding on the first full-width character of the text, or none.
// With onlySeparators, only the full-width comma and the ideographic space count (in file
// names, other full-width characters may be meant).
std::optional<Finding> FullWidthFinding(std::string_view text, bool onlySeparators);

}  // namespace fxcommands
