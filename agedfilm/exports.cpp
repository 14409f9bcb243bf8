// The exported entry points: a thin layer over the one static state record.
#include "film_controller.h"
#include "film_instance.h"
#include "platform.h"

void OnLoadNotification() {}

FX_PLUGIN_EXPORT int32_t FX_CALL Initialize(const char* argument) {
    return agedfilm::Initialize(agedfilm::TheFilmState(), argument);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Timer() {
    return agedfilm::Timer(agedfilm::TheFilmState());
}

FX_PLUGIN_EXPORT void FX_CALL Draw(unsigned char* frameBuffer, const DrawRect*) {
    agedfilm::Draw(agedfilm::TheFilmState(), frameBuffer);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Message(char* command, int32_t*, char*) {
    return agedfilm::Message(agedfilm::TheFilmState(), command);
}
