// The pictures a plug-in asks AllocDIB for, by the name in its command: a built-in sheet drawn
// for a colour key, or a picture file found as Windows would find it; with a warning for each
// thing the maker will want to know of.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image_io.h"

namespace fxhost {

using PictureWarning = std::function<void(const std::string& message)>;

// Loads the named picture, relative names from directory; built-in sheets are drawn for the
// given screen. A picture that cannot be loaded is warned of with the name, the path as opened
// and the reason, and answers false; one found only by ignoring case, or one with transparent
// pixels (which a DIB cannot hold), loads with a warning.
bool LoadPluginPicture(const std::string& directory, int32_t screenWidth, int32_t screenHeight,
                       const std::string& name, RgbaImage& image, const PictureWarning& warn);

}  // namespace fxhost
