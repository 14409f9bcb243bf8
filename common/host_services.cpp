/*
 * Looks up the host's functions by name and calls them through the kept pointers. A Bind function
 * has to run before the Call functions, since it fills the pointers they test. A name that is not
 * found leaves a null pointer, and the call is then skipped.
 */
#include "host_services.h"

#include "platform.h"

namespace {

template <typename Service>
Service Find(void* module, const char* name) {
    // Nothing checks the signature: Service must be the type that belongs to the name, or the call
    // passes its arguments wrongly.
    return reinterpret_cast<Service>(platform::FindHostService(module, name));
}

void AskWindowSize(void* module, int32_t& width, int32_t& height) {
    // Without this service width and height stay as they came, so the caller must set them
    // beforehand.
    if (auto getWindowSize = Find<GetWindowSizeService>(module, kGetWindowSizeName)) {
        getWindowSize(&width, &height);
    }
}

}  // namespace

void BindPetalServices(HostServices& services, int32_t& screenWidth, int32_t& screenHeight) {
    void* module = platform::HostModule();
    AskWindowSize(module, screenWidth, screenHeight);
    services.allocDib = Find<AllocDibService>(module, kAllocDibName);
    services.freeDib = Find<FreeDibService>(module, kFreeDibName);
    services.getSpriteData = Find<GetSpriteDataService>(module, kGetSpriteDataName);
    services.renderSprite = Find<RenderSpriteService>(module, kRenderSpriteName);
}

void BindFilmServices(HostServices& services, int32_t& screenWidth, int32_t& screenHeight) {
    void* module = platform::HostModule();
    // allocDib and freeDib are not written here; they are null only if the caller cleared services
    // first.
    services.getSpriteData = Find<GetSpriteDataService>(module, kGetSpriteDataName);
    services.renderSprite = Find<RenderSpriteService>(module, kRenderSpriteName);
    AskWindowSize(module, screenWidth, screenHeight);
}

void CallAllocDib(const HostServices& services, DibInfo& info, const char* fileName) {
    if (services.allocDib) services.allocDib(&info, fileName);
}

void CallFreeDib(const HostServices& services, DibInfo& info) {
    if (services.freeDib) services.freeDib(&info);
}

void CallGetSpriteData(const HostServices& services, int32_t sprite, int32_t& width,
                       int32_t& height, int32_t& cells) {
    if (services.getSpriteData) services.getSpriteData(sprite, &width, &height, &cells);
}

void CallRenderSprite(const HostServices& services, int32_t sprite, int32_t cell, int32_t x,
                      int32_t y, int32_t opacity) {
    if (services.renderSprite) services.renderSprite(sprite, cell, x, y, opacity);
}
