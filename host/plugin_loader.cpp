/*
 * Opens a plug-in library from a directory, checks that it is the plug-in asked for, and gathers
 * its entry points into a PluginModule. The module is emptied first and filled only after every
 * check has passed, so a failed load closes the new library and leaves the module unloaded.
 * Unloading resets the whole module, so no entry pointer outlives its library.
 */
#include "plugin_loader.h"

#include <algorithm>

#include "host_platform.h"

namespace fxhost {

namespace {

// A name that is not found must come through as null, which ResolveEntries tests for.
template <typename Entry>
Entry Resolve(void* library, const char* name) {
    return reinterpret_cast<Entry>(FindSymbol(library, name));
}

// Every plug-in needs Initialize, Timer, Draw and Message; Finalize is optional.
const char* ResolveEntries(void* library, PluginEntries& e) {
    e.initialize = Resolve<InitializeEntry>(library, kInitializeName);
    e.finalize = Resolve<FinalizeEntry>(library, kFinalizeName);
    e.timer = Resolve<TimerEntry>(library, kTimerName);
    e.draw = Resolve<DrawEntry>(library, kDrawName);
    e.message = Resolve<MessageEntry>(library, kMessageName);
    // Answers the first missing name, or null when the set is complete, so the caller's if takes
    // the failure branch.
    if (!e.initialize) return kInitializeName;
    if (!e.timer) return kTimerName;
    if (!e.draw) return kDrawName;
    if (!e.message) return kMessageName;
    return nullptr;
}

// File names compared as Windows compares them: ASCII letters in either case.
bool SameFileName(const std::string& a, const std::string& b) {
    // The size test comes first because std::equal reads as many characters of b as a has.
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

bool LoadPlugin(PluginModule& module, const std::string& directory, const std::string& name,
                std::string& error) {
    // This empties module even if the load then fails, so name must not refer to module.name.
    UnloadPlugin(module);
    const std::string path = directory + "/" + PluginFileName(name);
    void* library = OpenLibrary(path, error);
    if (!library) return false;
    const std::string builtAs = LibraryOwnName(library);
    // A library that reports no name of its own skips this check.
    if (!builtAs.empty() && !SameFileName(builtAs, PluginFileName(name))) {
        error =
            path + " is the plug-in " + builtAs + " (by its exports), not " + PluginFileName(name);
        CloseLibrary(library);
        return false;
    }
    PluginEntries entries;
    if (const char* missing = ResolveEntries(library, entries)) {
        error = path + " exports no entry point " + missing;
        CloseLibrary(library);
        return false;
    }
    const std::string loadedFrom = LibraryPath(library);
    module = PluginModule{name, library, entries, LibraryVersion(library),
                          loadedFrom.empty() ? path : loadedFrom};
    return true;
}

std::string VersionMismatch(const PluginModule& module, const std::string& programVersion) {
    if (module.version.empty() || module.version == programVersion) return {};
    return module.path + " is version " + module.version + ", not " + programVersion;
}

void UnloadPlugin(PluginModule& module) {
    if (module.handle) CloseLibrary(module.handle);
    module = PluginModule{};
}

}  // namespace fxhost
