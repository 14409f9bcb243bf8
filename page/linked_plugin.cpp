// Built once into each module; FX_LINKED_PLUGIN names the plug-in the module links.
#include "linked_plugin.h"

extern "C" {
int32_t FX_CALL Initialize(const char* argument);
__attribute__((weak)) int32_t FX_CALL Finalize();
__attribute__((weak)) void FX_CALL DrawStateOnly();
int32_t FX_CALL Timer();
void FX_CALL Draw(unsigned char* frameBuffer, const DrawRect* rect);
int32_t FX_CALL Message(char* command, int32_t* result, char* text);
}

namespace fxhost {

const char* LinkedPluginName() {
    return FX_LINKED_PLUGIN;
}

const PluginEntries& LinkedPlugin() {
    static const PluginEntries entries{Initialize, Finalize, Timer, Draw, Message};
    return entries;
}

DrawStateOnlyEntry LinkedDrawStateOnly() {
    return DrawStateOnly;
}

}  // namespace fxhost
