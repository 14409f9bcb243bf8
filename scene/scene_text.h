// The text of a scene file as editors save it. A scene is UTF-8 text; Windows editors also
// save it as UTF-16 ("Unicode" in Notepad) or in the system's code page ("ANSI", Shift-JIS on
// a Japanese system), and a picture or another file may be given by mistake (dropped onto the
// program). Each of these is either made UTF-8 or refused with a message that says what the
// file is and what to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fxhost {

// The scene text of a file's bytes: UTF-16 with a byte-order mark (little or big end) made
// UTF-8; a UTF-8 byte-order mark is left for the parser, which skips it. Throws a SceneError
// naming the file for a picture (PNG, JPEG, GIF, BMP, WebP, PSD) and for UTF-16 that does not
// decode.
std::string SceneTextFromBytes(const std::vector<uint8_t>& bytes, const std::string& file);

// The offset of the first byte of the text that is not part of valid UTF-8, or none.
std::optional<size_t> FirstNonUtf8Byte(std::string_view text);

}  // namespace fxhost
