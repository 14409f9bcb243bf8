// Pictures the previewer draws itself, so that its built-in scenes need no file: a landscape
// background, petal sprite sheets in three sizes, a sheet of dust specks and a blank sheet.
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

// Built-in sheets as AllocDIB hands them to a plug-in's "i" command: drawn with this many
// cells, and flattened onto the key colour (green, the colour of the bottom-left pixel), so
// that a colour-keyed blit shows exactly the petal.
inline constexpr int32_t kKeyedSheetCells = 12;
inline constexpr uint32_t kKeyedSheetKey = 0x00FF00;

// The built-in picture of that name (without the prefix) drawn as above: every pixel at least
// half covered keeps its colour, opaque; the others take the key colour. False for an unknown
// name.
bool DrawKeyedBuiltinSheet(const std::string& name, int32_t width, int32_t height,
                           RgbaImage& picture);

// The names DrawBuiltinPicture knows, separated by blanks, for messages.
std::string BuiltinPictureNames();

}  // namespace fxhost
