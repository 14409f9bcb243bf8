/*
 * Backs the class with the Windows loader: Load releases any earlier module first, and Find
 * answers null until a module is held.
 */
#include <windows.h>

#include "plugin_library.h"

bool PluginLibrary::Load(const std::string& name) {
    Unload();
    handle_ = reinterpret_cast<void*>(LoadLibraryA((name + ".dll").c_str()));
    ResolveEntries();
    return handle_ != nullptr;
}

bool PluginLibrary::Unload() {
    if (!handle_) return true;
    // FreeLibrary reports success as nonzero, the reverse of dlclose.
    const bool ok = FreeLibrary(static_cast<HMODULE>(handle_)) != 0;
    handle_ = nullptr;
    ResolveEntries();
    return ok;
}

void* PluginLibrary::Find(const char* symbol) const {
    if (!handle_) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), symbol));
}
