/*
 * Backs the class with the dynamic linker: Load drops any earlier library first, and both Load and
 * Unload refresh the entry pointers to match handle_.
 */
#include <dlfcn.h>

#include <cstdlib>

#include "plugin_library.h"

bool PluginLibrary::Load(const std::string& name) {
    Unload();
    const char* dir = std::getenv("FX_PLUGIN_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/lib" + name + ".so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ResolveEntries();
    return handle_ != nullptr;
}

bool PluginLibrary::Unload() {
    if (!handle_) return true;
    const bool ok = dlclose(handle_) == 0;
    handle_ = nullptr;
    // With handle_ null, Find returns null, so no entry keeps an old address.
    ResolveEntries();
    return ok;
}

void* PluginLibrary::Find(const char* symbol) const {
    return handle_ ? dlsym(handle_, symbol) : nullptr;
}
