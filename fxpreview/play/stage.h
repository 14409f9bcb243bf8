// The stage a scene plays on: the host's screen, background and sprites, and the loaded
// plug-ins, set up from a scene before the first tick and taken down after the last.
#pragma once

#include <string>
#include <vector>

#include "image_io.h"
#include "plugin_loader.h"
#include "scene.h"
#include "services.h"

namespace fxhost {

struct Stage {
    Frame background;
    std::vector<PluginModule> plugins;  // in the scene's order
    bool started = false;               // Initialize has been called
};

// Sets the host's screen size and sprites and loads the background and the plug-ins from
// pluginDirectory. Throws a SceneError naming the scene line of a picture that cannot be
// loaded or a plug-in that cannot be loaded; the host is then left cleared. Warnings of the
// set-up and of the run's AllocDIB calls go to warnings (standard error when null).
Stage SetUpStage(const Scene& scene, const std::string& pluginDirectory, HostState& host,
                 Warnings* warnings = nullptr);

// Calls each plug-in's Finalize where it has one, unloads the plug-ins and clears the host.
void TearDownStage(Stage& stage, HostState& host);

}  // namespace fxhost
