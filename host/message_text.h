// Text from outside (scene lines, file names, plug-in answers) made safe to print: every byte
// that a terminal or a log could misread comes out as a visible escape, so that messages are
// never cut short by a NUL nor garbled by control characters.
#pragma once

#include <string>

namespace fxhost {

// The text with control characters (C0, DEL and C1), NUL and bytes that are not valid UTF-8
// written as \xNN. Everything else stays as it is, the backslash too, so that a path written
// as on Windows reads as the maker wrote it.
std::string EscapeForMessage(const std::string& text);

}  // namespace fxhost
