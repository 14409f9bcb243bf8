// Encodes frames into an animated WebP in memory, through libwebp's animation encoder. Builds
// without libwebp (the Windows build) link webp_animation_absent.cpp instead.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image_io.h"

namespace fxhost {

class WebpAnimation {
public:
    // False in a build without a WebP encoder; no animation is made there.
    static bool Available();

    // An animation of frames of the given size, shown at the given rate.
    WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // Adds the next frame; false when the encoder refused it.
    bool Add(const Frame& frame);

    // The file contents once every frame is added; empty on failure.
    std::vector<uint8_t> Finish();

    int32_t frameCount() const { return frames_; }

private:
    int TimestampOf(int32_t frame) const;

    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    int32_t width_;
    int32_t height_;
    int32_t rate_;
    int32_t frames_ = 0;
};

}  // namespace fxhost
