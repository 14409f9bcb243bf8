// The animated WebP container written frame by frame: the RIFF header, VP8X and ANIM chunks,
// then one ANMF chunk per frame around the frame's own still WebP chunks; the sizes and the
// alpha flag are set when it is closed. The layout is the one libwebp's muxer assembles.
#pragma once

#include <cstdint>
#include <vector>

#include "animation_sink.h"
#include "pixel_rect.h"

namespace fxhost {

// The largest file the container can describe: its RIFF size field (the bytes after the
// first 8) has 32 bits; kept a few bytes short of that, at 4 GiB - 1.
inline constexpr uint64_t kMaxWebpFileBytes = uint64_t{UINT32_MAX};
// What the container adds to a frame's still WebP: its ANMF header, less the still's own
// RIFF header, which it drops; and the file's own header (RIFF, VP8X and ANIM).
inline constexpr uint64_t kWebpFrameOverhead = 12;
inline constexpr uint64_t kWebpHeaderBytes = 44;

class WebpContainer {
public:
    // Writes the header for a canvas of width x height that loops for ever.
    WebpContainer(AnimationSink& sink, int32_t width, int32_t height);

    // One frame: a still WebP file shown at its area's top-left corner (even offsets) for
    // durationMs milliseconds (1..2^24 - 1), blended over the frame before or replacing it.
    // False when the still is not a WebP file or the sink failed.
    bool AddFrame(const std::vector<uint8_t>& still, const PixelRect& area, int durationMs,
                  bool blend);

    // Sets the file's size and the alpha flag; false when anything failed.
    bool Close();

private:
    AnimationSink& sink_;
    uint64_t size_ = 0;  // bytes appended
    bool alpha_ = false;
    bool ok_ = true;
};

}  // namespace fxhost
