// Command text made fit for a one-line message: printable ASCII and valid UTF-8 as they are,
// control bytes and bytes that are not valid UTF-8 as \xNN, long runs cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fxcommands {

// One character of UTF-8 text: its length in bytes (0 when the bytes at that place are no
// valid UTF-8 character: a stray continuation byte, an overlong form, a surrogate, beyond
// U+10FFFF or cut short by the end) and its code point.
struct Utf8Character {
    size_t length = 0;
    uint32_t code = 0;
};
Utf8Character CharacterAt(std::string_view bytes, size_t at);

// The bytes in single quotes: printable ASCII and valid UTF-8 characters as they are (the
// backslash too), control characters (C0, DEL, C1, the line and paragraph separators) and
// invalid bytes written \xNN; beyond 40 bytes the rest is cut, between characters, and "..."
// follows.
std::string Quoted(std::string_view bytes);

// The same without the quotes, for a value's digits.
std::string Shown(std::string_view bytes);

}  // namespace fxcommands
