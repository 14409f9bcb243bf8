// The exported entry points: a thin layer over the one static state record.
#include "petal_controller.h"
#include "platform.h"

namespace {
fallpetal::PetalState petalState;  // zero at load
}

void OnLoadNotification() {}

FX_PLUGIN_EXPORT int32_t FX_CALL Initialize(const char* argument) {
    return fallpetal::Initialize(petalState, argument);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Finalize() {
    return fallpetal::Finalize(petalState);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Timer() {
    return 0;
}

FX_PLUGIN_EXPORT void FX_CALL Draw(unsigned char*, const DrawRect*) {}

FX_PLUGIN_EXPORT int32_t FX_CALL Message(char* command, int32_t* result, char* text) {
    return fallpetal::Message(petalState, command, result, text);
}
