// Where an unpacker puts a file opened from inside an archive, on Windows: a folder of its
// own under the temporary folder (Explorer's zip view "Temp1_kit.zip", 7-Zip's "7zO...",
// WinRAR's "Rar$..."). Plain string work over Windows paths, so that it is tested anywhere.
#pragma once

#include <string>

namespace fxhost {

// True when folder (a full Windows path, "\" or "/" between its parts) lies within such a
// folder inside tempFolder; letters compared in either case, as Windows compares names.
bool IsInUnpackingFolder(const std::string& folder, const std::string& tempFolder);

}  // namespace fxhost
