/*
 * Gives tests their own directories and known pictures on disk. MakeImage builds RGBA pixels from
 * a colour function, and WriteImage encodes them by extension, usually to a path from
 * ScratchDirectory::File. A picture that cannot be written throws, so a test does not go on
 * without its input.
 */
#include "test_files.h"

#include <stb_image_write.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "plugin_loader.h"

namespace hosttest {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
    // One random number per process keeps parallel test programs apart; the counter separates
    // directories within a process.
    static const unsigned run = std::random_device{}();
    static std::atomic<int> counter{0};
    const fs::path dir = fs::temp_directory_path() /
                         ("fxhost-test-" + std::to_string(run) + "-" + std::to_string(counter++));
    // Clears leftovers should an earlier run have drawn the same number.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path_ = dir.string();
}

ScratchDirectory::~ScratchDirectory() {
    // The error_code overload reports failure without throwing, which must not happen in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

fxhost::RgbaImage MakeImage(int32_t width, int32_t height,
                            const std::function<uint32_t(int32_t, int32_t)>& colour) {
    fxhost::RgbaImage image{width, height,
                            std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Reorders 0xAARRGGBB into R, G, B, A bytes: 0x80112233 becomes 11 22 33 80.
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = static_cast<uint8_t>(c >> 24);
        }
    }
    return image;
}

namespace {

std::vector<uint8_t> RgbOnly(const fxhost::RgbaImage& image) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        rgb.insert(rgb.end(), &image.pixels[i], &image.pixels[i] + 3);
    }
    return rgb;
}

}  // namespace

void WriteImage(const std::string& path, const fxhost::RgbaImage& image) {
    const std::string ext = fs::path(path).extension().string();
    const int w = image.width, h = image.height;
    const void* data = image.pixels.data();
    // Stays 0 for an extension not matched below, including upper-case ones such as .PNG, so those
    // throw as well.
    int ok = 0;
    if (ext == ".png") ok = stbi_write_png(path.c_str(), w, h, 4, data, w * 4);
    // The BMP is written from three channels, so it carries no alpha.
    if (ext == ".bmp") ok = stbi_write_bmp(path.c_str(), w, h, 3, RgbOnly(image).data());
    if (ext == ".tga") ok = stbi_write_tga(path.c_str(), w, h, 4, data);
    if (ext == ".jpg") ok = stbi_write_jpg(path.c_str(), w, h, 4, data, 100);
    if (!ok) throw std::runtime_error("cannot write test picture " + path);
}

void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps line endings exactly as given on every platform.
    std::ofstream(path, std::ios::binary) << text;
}

bool FileExists(const std::string& path) {
    return fs::exists(path);
}

std::string PluginDirectory() {
    const char* dir = std::getenv("FX_PLUGIN_DIR");
    // An empty variable counts as unset.
    return dir && *dir ? dir : fxhost::ExecutableDirectory();
}

}  // namespace hosttest
