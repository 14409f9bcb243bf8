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

// Text from outside longer than maxBytes cut to its first maxBytes bytes (never inside a UTF-8
// character) followed by "... (N bytes)", so that a huge line in a file cannot flood a message;
// shorter text as it is. Escaping is left to EscapeForMessage.
std::string ShortenForMessage(const std::string& text, size_t maxBytes = 80);

}  // namespace fxhost
