/*
 * Finds a NUL inside a counted string and words its refusal, turning the 0-based position into a
 * 1-based byte.
 */
#include "nul_in_name.h"

namespace fxhost {

std::optional<size_t> NulPosition(std::string_view text) {
    const size_t position = text.find('\0');
    if (position == std::string_view::npos) return std::nullopt;
    return position;
}

std::string NulMessage(std::string_view what, size_t position) {
    return std::string(what) + " holds a NUL byte at byte " + std::to_string(position + 1);
}

}  // namespace fxhost
