// WebP pictures, which stb does not read: decoded through libwebp where the build has it
// (Linux); elsewhere (the Windows build, the page) a WebP file is refused with a clear reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image_io.h"

namespace fxhost {

// True for a file that starts as WebP does: "RIFF", a size, "WEBP".
bool IsWebpFile(const std::vector<uint8_t>& bytes);

// Decodes a WebP file (an animation's first frame) into RGBA, transparency kept; a picture
// over kMaxPictureSide on a side is refused before it is decoded. False with the reason.
bool DecodeWebp(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error);

}  // namespace fxhost
