// Loads a real plug-in binary and resolves its entry points, as a host engine does.
#pragma once

#include <string>

#include "plugin_abi.h"

class PluginLibrary {
public:
    PluginLibrary() = default;
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;
    ~PluginLibrary() { Unload(); }

    // Loads the plug-in by its base name ("fallpetal", "agedfilm"): libNAME.so from the
    // directory in FX_PLUGIN_DIR on POSIX, NAME.dll beside the executable on Windows.
    bool Load(const std::string& name);
    // Unloads it; true when the platform agreed. A later Load starts from a fresh state.
    bool Unload();
    // An exported symbol by exact name, or null.
    void* Find(const char* symbol) const;

    InitializeEntry initialize = nullptr;
    FinalizeEntry finalize = nullptr;
    TimerEntry timer = nullptr;
    DrawEntry draw = nullptr;
    MessageEntry message = nullptr;

private:
    void ResolveEntries();
    void* handle_ = nullptr;
};
