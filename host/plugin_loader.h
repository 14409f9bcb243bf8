// Loads a plug-in binary by its base name and resolves its entry points, as a game engine
// does: the library file comes from the plug-in directory, the entry points by exact name.
#pragma once

#include <string>

#include "plugin_abi.h"

namespace fxhost {

struct PluginEntries {
    InitializeEntry initialize = nullptr;
    FinalizeEntry finalize = nullptr;  // optional: agedfilm has none
    TimerEntry timer = nullptr;
    DrawEntry draw = nullptr;
    MessageEntry message = nullptr;
};

struct PluginModule {
    std::string name;
    void* handle = nullptr;
    PluginEntries entries;
    std::string version;  // its version resource's, "" for none (see LibraryVersion)
    std::string path;     // the file loaded, as the system spells it ("" where unknown)
};

// The file a plug-in of this base name lives in: libNAME.so on POSIX, NAME.dll on Windows.
std::string PluginFileName(const std::string& name);

// Opens DIRECTORY/PluginFileName(name) and resolves its entry points. On failure the module
// stays unloaded and error says why (the platform's message, a library built as another
// plug-in, or the missing entry point).
bool LoadPlugin(PluginModule& module, const std::string& directory, const std::string& name,
                std::string& error);

// "C:\kit\fallpetal.dll is version 0.9.0, not 1.2.1" when the module's version resource
// names another version than programVersion; "" when they agree or the module has none.
std::string VersionMismatch(const PluginModule& module, const std::string& programVersion);

// Closes the library; a later LoadPlugin starts from the plug-in's fresh static state.
void UnloadPlugin(PluginModule& module);

// The directory holding the running executable: the build's plug-in directory by default.
std::string ExecutableDirectory();

}  // namespace fxhost
