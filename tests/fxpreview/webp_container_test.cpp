// The animation container written frame by frame: byte for byte what libwebp's muxer
// assembles from the same frames, lossy with alpha and lossless, blended or not.
#include "webp_container.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <vector>

namespace {

// One frame as both writers take it: a complete still WebP file, its place on the canvas, its
// duration in milliseconds, and whether it blends over the picture before it.
struct StillFrame {
    std::vector<uint8_t> still;
    fxhost::PixelRect area;
    int duration;
    bool blend;
};

std::vector<uint8_t> Still(int width, int height, bool lossless, uint8_t alpha) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    // Every fourth byte is alpha. The colour bytes step by 37 and wrap at 256, so pixel 0 is 0,
    // 37, 74 and pixel 1 is 148, 185, 222: neighbours differ enough to give the encoder real
    // content.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? alpha : uint8_t(i * 37);
    uint8_t* out = nullptr;
    const size_t size = lossless
                            ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out)
                            : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 75, &out);
    // The encoder allocated the output itself, so it is copied before WebPFree gives it back.
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

std::vector<uint8_t> Muxed(int width, int height, const std::vector<StillFrame>& frames) {
    WebPMux* mux = WebPMuxNew();
    WebPMuxSetCanvasSize(mux, width, height);
    // An opaque black background and loop count 0, which means forever. Both are stored in the
    // file, so the byte comparison also fixes what WebpContainer must write for them without being
    // told.
    const WebPMuxAnimParams params{0xFF000000u, 0};
    WebPMuxSetAnimationParams(mux, &params);
    for (const StillFrame& frame : frames) {
        WebPMuxFrameInfo info{};
        info.bitstream = WebPData{frame.still.data(), frame.still.size()};
        // WebP stores offsets halved, so only even ones can be kept exactly; every area in the
        // test uses even x and y.
        info.x_offset = frame.area.x;
        info.y_offset = frame.area.y;
        info.duration = frame.duration;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = WEBP_MUX_DISPOSE_NONE;
        info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        // The last argument, 1, makes the muxer copy the bitstream instead of pointing into the
        // frame.
        EXPECT_EQ(WebPMuxPushFrame(mux, &info, 1), WEBP_MUX_OK);
    }
    WebPData data;
    WebPDataInit(&data);
    EXPECT_EQ(WebPMuxAssemble(mux, &data), WEBP_MUX_OK);
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPMuxDelete(mux);
    return bytes;
}

std::vector<uint8_t> Written(int width, int height, const std::vector<StillFrame>& frames) {
    fxhost::MemorySink sink;
    fxhost::WebpContainer container(sink, width, height);
    for (const StillFrame& frame : frames) {
        EXPECT_TRUE(container.AddFrame(frame.still, frame.area, frame.duration, frame.blend));
    }
    // The bytes are compared only after Close, once the container has had its chance to complete
    // the file.
    EXPECT_TRUE(container.Close());
    return sink.bytes;
}

TEST(WebpContainer, IsWhatLibwebpsMuxerAssembles) {
    // The 3 x 5 frame at (6, 2) ends exactly at the canvas corner (9, 7), and 16777215 is 2^24 -
    // 1, the longest duration the 24-bit field holds.
    const std::vector<std::vector<StillFrame>> animations = {
        // Opaque lossy frames: no alpha flag.
        {{Still(9, 7, false, 255), {0, 0, 9, 7}, 100, false},
         {Still(4, 2, false, 255), {2, 4, 4, 2}, 33, true}},
        // Lossy with alpha (ALPH chunks) and lossless with alpha, odd sizes, a long frame.
        {{Still(9, 7, false, 255), {0, 0, 9, 7}, 40, false},
         {Still(3, 5, false, 0), {6, 2, 3, 5}, 16777215, true},
         {Still(5, 1, true, 128), {0, 6, 5, 1}, 1, true}},
        {{Still(9, 7, true, 255), {0, 0, 9, 7}, 7, false},
         {Still(9, 7, true, 255), {0, 0, 9, 7}, 8, false}},
    };
    for (const auto& frames : animations) {
        EXPECT_EQ(Written(9, 7, frames), Muxed(9, 7, frames));
    }
}

TEST(WebpContainer, RefusesAFrameThatIsNoWebpFile) {
    fxhost::MemorySink sink;
    fxhost::WebpContainer container(sink, 4, 4);
    EXPECT_FALSE(container.AddFrame({'R', 'I', 'F', 'F', 0, 0}, {0, 0, 4, 4}, 10, false));
    std::vector<uint8_t> cut = Still(4, 4, true, 255);
    // The RIFF header still announces the full size, three bytes more than are given.
    cut.resize(cut.size() - 3);
    // A fresh container, so that this refusal cannot come from the failure of the one above.
    fxhost::WebpContainer again(sink, 4, 4);
    EXPECT_FALSE(again.AddFrame(cut, {0, 0, 4, 4}, 10, false));
    EXPECT_FALSE(again.Close());
}

}  // namespace
