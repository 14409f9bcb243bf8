#include "petal_controller.h"

namespace fallpetal {

int32_t Initialize(PetalState& state, const char*) {
    BindPetalServices(state.services, state.screenWidth, state.screenHeight);
    state.rowStride = 3 * state.screenWidth;
    return 1;
}

int32_t Finalize(PetalState&) {
    return 0;
}

int32_t Message(PetalState& state, char*, int32_t*, char*) {
    if (state.screenWidth == 0) Initialize(state, nullptr);
    return 0;
}

}  // namespace fallpetal
