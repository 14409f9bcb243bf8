// A plug-in for the trap test: it behaves until the command "t" makes it trap inside the
// call, as a fault in a real plug-in would.
#include "plugin_abi.h"

void OnLoadNotification() {}

FX_PLUGIN_EXPORT int32_t FX_CALL Initialize(const char*) {
    return 1;
}

FX_PLUGIN_EXPORT int32_t FX_CALL Timer() {
    return 1;
}

FX_PLUGIN_EXPORT void FX_CALL Draw(unsigned char*, const DrawRect*) {}

FX_PLUGIN_EXPORT int32_t FX_CALL Message(char* command, int32_t*, char*) {
    if (command[0] == 't') __builtin_trap();
    return 0;
}
