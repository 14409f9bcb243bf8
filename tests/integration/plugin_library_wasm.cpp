// The WebAssembly build links one plug-in into the test module (FX_LINKED_PLUGIN names it):
// loading finds its entry points by name in a table, as dlsym finds them in a library. The
// module cannot be unloaded: a fresh static state is a fresh process, one per test. Each load
// delivers the attach notification a library's load would.
#include <cstring>

#include "platform.h"
#include "plugin_library.h"

extern "C" {
int32_t FX_CALL Initialize(const char* argument);
__attribute__((weak)) int32_t FX_CALL Finalize();
int32_t FX_CALL Timer();
void FX_CALL Draw(unsigned char* frameBuffer, const DrawRect* rect);
int32_t FX_CALL Message(char* command, int32_t* result, char* text);
}

namespace {

int linkedPlugin;

struct NamedEntry {
    const char* name;
    void* entry;
};

}  // namespace

bool PluginLibrary::Load(const std::string& name) {
    Unload();
    if (name == FX_LINKED_PLUGIN) {
        handle_ = &linkedPlugin;
        platform::LoadNotification(nullptr, 1, nullptr);
    }
    ResolveEntries();
    return handle_ != nullptr;
}

bool PluginLibrary::Unload() {
    handle_ = nullptr;
    ResolveEntries();
    return true;
}

void* PluginLibrary::Find(const char* symbol) const {
    if (!handle_) return nullptr;
    const NamedEntry entries[] = {
        {kInitializeName, reinterpret_cast<void*>(&Initialize)},
        {kFinalizeName, reinterpret_cast<void*>(&Finalize)},
        {kTimerName, reinterpret_cast<void*>(&Timer)},
        {kDrawName, reinterpret_cast<void*>(&Draw)},
        {kMessageName, reinterpret_cast<void*>(&Message)},
    };
    for (const NamedEntry& entry : entries) {
        if (std::strcmp(entry.name, symbol) == 0) return entry.entry;
    }
    return nullptr;
}
