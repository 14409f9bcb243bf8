// WebAssembly platform layer. Each plug-in is linked into one module together with its host,
// so the host's services are found in a table of names bound at link time: a service the
// host does not define stays a null weak symbol, as dlsym answers null for one it does not
// export. Pages and the report come from platform_libc.cpp.
#include <cstring>

#include "platform.h"
#include "plugin_abi.h"

extern "C" {
__attribute__((weak)) void FX_CALL OvraGetWindowSize(int32_t* width, int32_t* height);
__attribute__((weak)) void FX_CALL AllocDIB(DibInfo* info, const char* fileName);
__attribute__((weak)) void FX_CALL FreeDIB(DibInfo* info);
__attribute__((weak)) void FX_CALL GetSpriteData(int32_t sprite, int32_t* width, int32_t* height,
                                                 int32_t* cells);
__attribute__((weak)) void FX_CALL RenderSprite(int32_t sprite, int32_t cell, int32_t x, int32_t y,
                                                int32_t opacity);
__attribute__((weak)) uint32_t FX_CALL FxPreviewSeed();
}

namespace platform {

namespace {

struct NamedService {
    const char* name;
    void* service;
};

// The module itself: the host is linked into it.
int hostModule;

}  // namespace

void* HostModule() {
    return &hostModule;
}

void* FindHostService(void* module, const char* name) {
    if (module != &hostModule || name == nullptr) return nullptr;
    const NamedService services[] = {
        {kGetWindowSizeName, reinterpret_cast<void*>(&OvraGetWindowSize)},
        {kAllocDibName, reinterpret_cast<void*>(&AllocDIB)},
        {kFreeDibName, reinterpret_cast<void*>(&FreeDIB)},
        {kGetSpriteDataName, reinterpret_cast<void*>(&GetSpriteData)},
        {kRenderSpriteName, reinterpret_cast<void*>(&RenderSprite)},
        {kSeedName, reinterpret_cast<void*>(&FxPreviewSeed)},
    };
    for (const NamedService& entry : services) {
        if (std::strcmp(entry.name, name) == 0) return entry.service;
    }
    return nullptr;
}

}  // namespace platform
