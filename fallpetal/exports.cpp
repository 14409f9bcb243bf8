// The exported entry points: a thin layer over the one static state record.
#include "mt19937.h"
#include "petal_controller.h"
#include "petal_drawing.h"
#include "petal_field.h"
#include "platform.h"
#include "start_seed.h"

namespace {
fallpetal::PetalState petalState;  // zero at load
}

// Every load notification (process or thread, attach or detach) seeds the generator afresh.
void OnLoadNotification() {
    fallpetal::Seed(petalState.random, StartSeed());
}

FX_PLUGIN_EXPORT int32_t FX_CALL Initialize(const char* argument) {
    return fallpetal::Initialize(petalState, argument);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Finalize() {
    return fallpetal::Finalize(petalState);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Timer() {
    return fallpetal::Timer(petalState);
}

FX_PLUGIN_EXPORT void FX_CALL Draw(unsigned char* frameBuffer, const DrawRect* rect) {
    fallpetal::Draw(petalState, frameBuffer, rect);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Message(char* command, int32_t* result, char* text) {
    return fallpetal::Message(petalState, command, result, text);
}
