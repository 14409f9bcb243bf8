// The exported entry points: a thin layer over the one static state record.
#include "film_controller.h"
#include "platform.h"

namespace {
agedfilm::FilmState filmState;  // zero at load
}

void OnLoadNotification() {}

FX_PLUGIN_EXPORT int32_t FX_CALL Initialize(const char* argument) {
    return agedfilm::Initialize(filmState, argument);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Timer() {
    return agedfilm::Timer(filmState);
}

FX_PLUGIN_EXPORT void FX_CALL Draw(unsigned char* frameBuffer, const DrawRect*) {
    agedfilm::Draw(filmState, frameBuffer);
}

FX_PLUGIN_EXPORT int32_t FX_CALL Message(char* command, int32_t*, char*) {
    return agedfilm::Message(filmState, command);
}
