// A run never writes over a file its scene reads: before the first tick every file the run
// writes is compared with every picture the scene reads (its background, its sprites, the
// pictures its commands have the plug-ins load) and with the scene file itself, as the same
// file on the disk (device and inode; on Windows the volume and file ID), whatever names lead
// to them.
#pragma once

#include <string>
#include <vector>

#include "scene.h"

namespace fxhost {

// A file the run writes and the line or option that chose it ("file:line" or "--output").
struct RunOutput {
    std::string path;
    std::string chosenBy;
};

// Throws a SceneError naming the output, its line, the input and its line when an output is a
// file the scene reads.
void RefuseOutputsThatAreInputs(const Scene& scene, const std::vector<RunOutput>& outputs);

}  // namespace fxhost
