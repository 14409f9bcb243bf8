// Pictures the previewer draws itself, so that its built-in scenes need no file: a landscape
// background, petal sprite sheets in three sizes and a sheet of dust specks.
#pragma once

#include <cstdint>
#include <string>

#include "image_io.h"

namespace fxhost {

// Scene files name these pictures with this prefix, e.g. "builtin:petal-large".
inline constexpr char kBuiltinPrefix[] = "builtin:";

// Draws the built-in picture of that name (without the prefix). Sprite sheets get the given
// number of cells side by side; the landscape is drawn at the given size. False for an
// unknown name.
bool DrawBuiltinPicture(const std::string& name, int32_t cells, int32_t width, int32_t height,
                        RgbaImage& picture);

// The names DrawBuiltinPicture knows, separated by blanks, for messages.
std::string BuiltinPictureNames();

}  // namespace fxhost
