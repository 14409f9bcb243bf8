// A rectangle of pixels, rows counted from the top.
#pragma once

#include <cstdint>

namespace fxhost {

struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace fxhost
