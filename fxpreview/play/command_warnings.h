// The scene's commands checked before the first tick: each finding of the command checker is
// a warning naming the scene, the line, the tick and the plug-in. The commands are still sent
// as written.
#pragma once

#include <string>
#include <vector>

#include "scene.h"
#include "warnings.h"

namespace fxhost {

// "my.scene:3: plugin agedfilm '1x': 'x' after the every-draw flag is ignored" for each finding
// on a plugin line's argument, then "my.scene:14: tick 0: fallpetal 'S,9,9,9,9,9': 'S' is no
// fallpetal command ...", one for each finding on each command of the timeline, in the
// timeline's order; a sprite number the commands use that no sprite line declares among them.
std::vector<std::string> CommandWarnings(const Scene& scene);

// Adds every one of CommandWarnings to the run's warnings.
void WarnAboutCommands(const Scene& scene, Warnings& warnings);

}  // namespace fxhost
