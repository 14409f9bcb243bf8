// The whole state of the falling-petal plug-in: one record, zero at load.
#pragma once

#include <cstdint>

#include "host_services.h"

namespace fallpetal {

struct PetalState {
    HostServices services;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t rowStride;
};

}  // namespace fallpetal
