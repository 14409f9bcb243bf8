// fxart: writes one of the previewer's built-in pictures as a PNG file, so that example
// scenes can name picture files the way a game does, without shipping hand-made art.
//
//   fxart NAME OUT.png [--cells N] [--size WxH] [--key RRGGBB]
//
// Sprite sheets keep their transparency, for the engine's sprites. --key lays the picture on
// an opaque key colour instead, for pictures a plug-in converts itself: fallpetal keys out
// the colour of the bottom-left pixel, and adds a black-keyed picture as light.
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtin_art.h"
#include "image_io.h"
#include "output_files.h"

namespace {

using namespace fxhost;

struct ArtRequest {
    std::string name;
    std::string path;
    int32_t cells = 1;
    int32_t width = 480;
    int32_t height = 270;
    bool keyed = false;
    uint8_t key[3] = {0, 0, 0};
};

int32_t ParseCount(const std::string& text, int32_t low, int32_t high, const char* what) {
    size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || value < low || value > high) {
        throw std::invalid_argument(std::string(what) + " must be " + std::to_string(low) + ".." +
                                    std::to_string(high) + ", not '" + text + "'");
    }
    return static_cast<int32_t>(value);
}

void ParseSize(const std::string& text, ArtRequest& request) {
    const size_t x = text.find('x');
    if (x == std::string::npos) throw std::invalid_argument("--size takes WxH, not " + text);
    request.width = ParseCount(text.substr(0, x), 2, 8192, "the width");
    request.height = ParseCount(text.substr(x + 1), 2, 8192, "the height");
}

void ParseKey(const std::string& text, ArtRequest& request) {
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != text.npos) {
        throw std::invalid_argument("--key takes a colour RRGGBB, not '" + text + "'");
    }
    for (int i = 0; i < 3; ++i) {
        request.key[i] = static_cast<uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
    }
    request.keyed = true;
}

ArtRequest ParseArguments(const std::vector<std::string>& arguments) {
    ArtRequest request;
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool valued = argument == "--cells" || argument == "--size" || argument == "--key";
        if (valued && i + 1 == arguments.size()) {
            throw std::invalid_argument(argument + " needs a value");
        }
        if (argument == "--cells") {
            request.cells = ParseCount(arguments[++i], 1, 4096, "--cells");
        } else if (argument == "--size") {
            ParseSize(arguments[++i], request);
        } else if (argument == "--key") {
            ParseKey(arguments[++i], request);
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw std::invalid_argument("unknown option " + argument);
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.size() != 2) {
        throw std::invalid_argument(
            "usage: fxart NAME OUT.png [--cells N] [--size WxH] [--key RRGGBB]");
    }
    request.name = positional[0];
    request.path = positional[1];
    return request;
}

// Pixels at least half covered keep their colour, opaque; the rest become the key. A hard
// edge, because a blend towards the key colour would leave a fringe the key does not match.
void LayOnKey(RgbaImage& picture, const uint8_t key[3]) {
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        uint8_t* p = &picture.pixels[i];
        if (p[3] < 128) {
            p[0] = key[0];
            p[1] = key[1];
            p[2] = key[2];
        }
        p[3] = 255;
    }
}

int Run(const ArtRequest& request) {
    RgbaImage picture;
    if (!DrawBuiltinPicture(request.name, request.cells, request.width, request.height, picture)) {
        throw std::invalid_argument("no built-in picture '" + request.name +
                                    "'; there are: " + BuiltinPictureNames());
    }
    if (request.keyed) LayOnKey(picture, request.key);
    std::vector<uint8_t> png = EncodePng(picture);
    if (png.empty()) throw std::runtime_error("cannot encode " + request.path + " as PNG");
    CommitOutputFiles({{request.path, std::move(png)}});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(ParseArguments(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "fxart: %s\n", e.what());
        return 2;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "fxart: out of memory while drawing or writing the picture\n");
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fxart: %s\n", e.what());
        return 1;
    }
}
