// A game screen for benchmarks: a BGR24 frame of a given size filled with noise, so that no
// pass can profit from uniform pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct FrameSize {
    int32_t width;
    int32_t height;
};

// The screen sizes every frame benchmark runs at.
inline constexpr FrameSize kFrameSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

struct Frame {
    explicit Frame(FrameSize size);
    unsigned char* data() { return pixels.data(); }
    size_t bytes() const { return pixels.size(); }

    FrameSize size;
    std::vector<unsigned char> pixels;
};

}  // namespace bench
