// A game screen for benchmarks: a BGR24 frame of a given size filled with noise, so that no
// pass can profit from uniform pixels. The pixels start on a page boundary, as the screen
// picture a host engine hands over does (a DIB section is page-aligned): where a frame starts
// within a cache line changes the cost of a pass, so no allocator's header may decide it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct FrameSize {
    int32_t width;
    int32_t height;
};

// The screen sizes every film benchmark runs at.
inline constexpr FrameSize kFrameSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}};

inline constexpr size_t kFrameAlignment = 4096;

class Frame {
public:
    // `misalignment` bytes past a page boundary; 0 for a host's screen.
    explicit Frame(FrameSize size, size_t misalignment = 0);
    Frame(const Frame& other);
    Frame& operator=(const Frame&) = delete;

    unsigned char* data() { return data_; }
    const unsigned char* data() const { return data_; }
    size_t bytes() const { return bytes_; }
    bool operator==(const Frame& other) const;

    FrameSize size;

private:
    void Place(size_t misalignment);

    size_t bytes_;
    size_t misalignment_;
    std::vector<unsigned char> storage_;
    unsigned char* data_ = nullptr;
};

}  // namespace bench
