// Checks, before a run, that its files can be written where they are to go, so that a long
// render does not end in a failure to write it.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// True when path ends in ".webp", in any case.
bool HasWebpExtension(const std::string& path);

// Checks each path: not an existing directory, and its nearest existing parent is a
// writable directory (missing parents are created when the files are written). The first
// path is the animation and must also end in .webp. Throws a SceneError starting with
// "file:line: " (just "file: " for line 0) naming the path and what is wrong.
void CheckOutputTargets(const std::vector<std::string>& paths, const std::string& file, int line);

}  // namespace fxhost
