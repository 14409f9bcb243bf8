#include "plugin_loader.h"

#include "host_platform.h"

namespace fxhost {

namespace {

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
    if (!e.initialize) return kInitializeName;
    if (!e.timer) return kTimerName;
    if (!e.draw) return kDrawName;
    if (!e.message) return kMessageName;
    return nullptr;
}

}  // namespace

bool LoadPlugin(PluginModule& module, const std::string& directory, const std::string& name,
                std::string& error) {
    UnloadPlugin(module);
    const std::string path = directory + "/" + PluginFileName(name);
    void* library = OpenLibrary(path, error);
    if (!library) return false;
    PluginEntries entries;
    if (const char* missing = ResolveEntries(library, entries)) {
        error = path + " exports no entry point " + missing;
        CloseLibrary(library);
        return false;
    }
    module = PluginModule{name, library, entries};
    return true;
}

void UnloadPlugin(PluginModule& module) {
    if (module.handle) CloseLibrary(module.handle);
    module = PluginModule{};
}

}  // namespace fxhost
