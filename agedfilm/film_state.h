// The whole state of the old-film plug-in: one record, zero at load.
#pragma once

#include <cstdint>

#include "host_services.h"

namespace agedfilm {

struct FilmState {
    HostServices services;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t rowStride;
    int32_t everyDraw;
};

}  // namespace agedfilm
