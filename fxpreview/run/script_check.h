// What --print-script checks before it prints, so that it ends as a render of the scene
// would: the background, the sprites and the plug-ins load (a fault is a SceneError naming
// the line), and the pictures the commands name and the commands themselves are warned of.
#pragma once

#include <string>
#include <vector>

#include "scene.h"

namespace fxhost {

// The warnings a render of the scene would give before and at its commands, each shown on
// standard error as it comes ("warning: ..."); nothing is played and nothing is written.
std::vector<std::string> CheckSceneForScript(const Scene& scene,
                                             const std::string& pluginDirectory);

}  // namespace fxhost
