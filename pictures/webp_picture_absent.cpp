// A build without libwebp (the Windows build, whose MinGW has none, and the page, where the
// browser decodes pictures): a WebP picture is a clear fault, never a crash or a guess.
#include <cstring>

#include "webp_picture.h"

namespace fxhost {

bool IsWebpFile(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

bool DecodeWebp(const std::vector<uint8_t>&, RgbaImage& image, std::string& error) {
    image = RgbaImage{};
    error = "a WebP picture, which this build cannot read: save it as PNG";
    return false;
}

}  // namespace fxhost
