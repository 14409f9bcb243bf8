// The plug-in linked into this WebAssembly module beside the host: its name and its entry
// points, as a loader would resolve them by name from a library.
#pragma once

#include "plugin_loader.h"

namespace fxhost {

// "fallpetal" or "agedfilm".
const char* LinkedPluginName();

// Finalize is null for a plug-in that has none.
const PluginEntries& LinkedPlugin();

// The page build's own entry point beside them: a Draw's changes to the plug-in's state
// without its pixel work. Null for a plug-in whose Draw changes no state it carries.
using DrawStateOnlyEntry = void(FX_CALL*)();
DrawStateOnlyEntry LinkedDrawStateOnly();

}  // namespace fxhost
