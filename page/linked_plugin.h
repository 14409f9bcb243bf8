// The plug-in linked into this WebAssembly module beside the host: its name and its entry
// points, as a loader would resolve them by name from a library.
#pragma once

#include "plugin_loader.h"

namespace fxhost {

// "fallpetal" or "agedfilm".
const char* LinkedPluginName();

// Finalize is null for a plug-in that has none.
const PluginEntries& LinkedPlugin();

}  // namespace fxhost
