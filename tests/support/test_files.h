// Helpers for the host tests: a scratch directory per test, and pictures written in each
// format through stb_image_write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image_io.h"

namespace hosttest {

// A fresh, empty directory removed again when the object goes.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A picture whose pixel (x, y), y from the top, is colour(x, y) as 0xAARRGGBB.
fxhost::RgbaImage MakeImage(int32_t width, int32_t height,
                            const std::function<uint32_t(int32_t, int32_t)>& colour);

// Writes the picture in the format its extension names (.png .bmp .tga .jpg).
void WriteImage(const std::string& path, const fxhost::RgbaImage& image);

void WriteText(const std::string& path, const std::string& text);

bool FileExists(const std::string& path);

// Where the real plug-in binaries are: FX_PLUGIN_DIR, else beside the test program.
std::string PluginDirectory();

}  // namespace hosttest
