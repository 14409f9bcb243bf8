// Shared helpers of the film tests: a state for a given screen, screens with guard bytes
// around them, and counts fixed regardless of the draw.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dust.h"
#include "film_random.h"
#include "film_state.h"
#include "grain_tables.h"

namespace filmtest {

using agedfilm::FilmState;

// A zero state for a W x H screen with the edge and tone tables built and a chosen seed,
// as Initialize leaves it but without the host. Held on the heap: the record is large.
inline std::unique_ptr<FilmState> StateFor(int32_t width, int32_t height, uint32_t seed = 1) {
    auto state = std::make_unique<FilmState>();
    state->screenWidth = width;
    state->screenHeight = height;
    state->rowStride = static_cast<int32_t>(3u * static_cast<uint32_t>(width));
    state->randomState = seed;
    state->replayPoint = seed;
    agedfilm::BuildEdgeTable(*state);
    agedfilm::BuildToneTable(*state);
    return state;
}

// The generator state after `draws` steps from `state`.
inline uint32_t Advance(uint32_t state, int draws) {
    for (int n = 0; n < draws; ++n) state = agedfilm::NextRandomState(state);
    return state;
}

// A table that yields `count` on every draw.
inline agedfilm::CountTable AlwaysCount(int32_t count) {
    agedfilm::CountTable table{};
    for (int32_t k = 0; k < 8; ++k) table.thresholds[k] = k < count ? 0 : 512;
    return table;
}

// A bottom-up 24-bit screen with guard bytes before and after it.
class GuardedScreen {
public:
    static constexpr size_t kGuard = 64;
    static constexpr unsigned char kGuardByte = 0xA5;

    GuardedScreen(int32_t width, int32_t height, unsigned char fill = 128)
        : width_(width > 0 ? width : 0),
          height_(height > 0 ? height : 0),
          bytes_(2 * kGuard + Size(), kGuardByte) {
        for (size_t n = 0; n < Size(); ++n) bytes_[kGuard + n] = fill;
    }

    unsigned char* pixels() { return bytes_.data() + kGuard; }
    size_t Size() const { return 3 * size_t(width_) * size_t(height_); }
    // Channel c of pixel x in memory row r (row 0 is the bottom of the screen).
    unsigned char& At(int32_t x, int32_t r, int c) { return pixels()[(r * width_ + x) * 3 + c]; }
    std::vector<unsigned char> Picture() const {
        return {bytes_.begin() + kGuard, bytes_.begin() + kGuard + Size()};
    }
    void SetPicture(const std::vector<unsigned char>& picture) {
        std::copy(picture.begin(), picture.end(), pixels());
    }
    bool GuardsIntact() const {
        for (size_t n = 0; n < kGuard; ++n) {
            if (bytes_[n] != kGuardByte || bytes_[kGuard + Size() + n] != kGuardByte) return false;
        }
        return true;
    }

private:
    int32_t width_;
    int32_t height_;
    std::vector<unsigned char> bytes_;
};

}  // namespace filmtest
