/*
 * Loads a picture by name along one of two routes: a name with the built-in prefix is drawn,
 * anything else is resolved to a path and decoded. Failures are passed to warn and answer false. A
 * decoded file can also load with warnings, about its case or its transparency.
 */
#include "plugin_pictures.h"

#include <cstdio>

#include "builtin_art.h"
#include "path_display.h"
#include "picture_paths.h"

namespace fxhost {

namespace {

bool HasTransparency(const RgbaImage& image) {
    // Alpha is the fourth byte of each pixel, so the scan starts at 3 and steps by 4.
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] != 255) return true;
    }
    return false;
}

std::string HexColour(const uint8_t* rgb) {
    // Room for '#', six digits and the terminating zero: 255, 0, 128 gives "#ff0080".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

// The DIB drops alpha: each clear pixel shows the colour stored under it, and the plug-in
// keys on the bottom-left pixel's colour, drawing the picture as light when that is black.
std::string TransparencyWarning(const std::string& name, const RgbaImage& image) {
    // Rows are stored top first, so the last row starts at (height - 1) * width * 4: byte 32 for a
    // 4 x 3 picture. The image must not be empty.
    const uint8_t* bottomLeft =
        &image.pixels[static_cast<size_t>(image.height - 1) * image.width * 4];
    const std::string key = HexColour(bottomLeft);
    const bool light = bottomLeft[0] == 0 && bottomLeft[1] == 0 && bottomLeft[2] == 0;
    return "picture '" + name +
           "' has transparent pixels, which a DIB cannot hold: they show the colour stored under "
           "them, and the key is the bottom-left pixel's colour, " +
           key +
           (light ? ", black, so fallpetal adds the picture to the screen as light"
                  : ", so only pixels of exactly that colour stay clear") +
           " (see docs/fallpetal.md on making a sheet that keys)";
}

}  // namespace

bool LoadPluginPicture(const std::string& directory, int32_t screenWidth, int32_t screenHeight,
                       const std::string& name, RgbaImage& image, const PictureWarning& warn) {
    const std::string prefix = kBuiltinPrefix;
    // A prefixed name is settled here and is never tried as a file, even when no such sheet
    // exists.
    if (name.compare(0, prefix.size(), prefix) == 0) {
        if (DrawKeyedBuiltinSheet(name.substr(prefix.size()), screenWidth, screenHeight, image)) {
            return true;
        }
        warn("cannot load picture '" + name +
             "': no such built-in picture (known: " + BuiltinPictureNames() + ")");
        return false;
    }
    const PicturePath path = ResolvePicturePath(directory, name);
    std::string error;
    if (!DecodeImageFile(path.path, image, error)) {
        warn("cannot load picture '" + name + "' from '" + PathForDisplay(path.path) +
             "': " + error);
        return false;
    }
    if (path.foundIgnoringCase) {
        warn("picture '" + name + "' is not there as written; using '" + PathForDisplay(path.path) +
             "', whose name differs in case");
    }
    if (HasTransparency(image)) warn(TransparencyWarning(name, image));
    return true;
}

}  // namespace fxhost
