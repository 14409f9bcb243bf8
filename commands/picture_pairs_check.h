// fallpetal's "i": three pairs of picture and cell count, nearest layer first. The pictures
// are all sprite numbers or all file names; the check follows the plug-in's own choice.
#pragma once

#include <string>
#include <vector>

#include "command_check.h"

namespace fxcommands {

// The findings on an "i" command's text (the whole command, letter included).
// With declared sprites, also the sprite numbers none of them is.
void CheckPicturePairs(std::string_view text, const DeclaredSprites* declared,
                       std::vector<Finding>& findings);

// The file names the plug-in passes to AllocDIB for an "i" command, nearest layer first;
// none when the pictures are sprite numbers.
std::vector<std::string> PictureFilesOf(std::string_view text);

}  // namespace fxcommands
