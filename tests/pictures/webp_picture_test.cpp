// WebP pictures as the previewer reads them natively: a still's pixels exactly (alpha kept),
// an animation's first frame, and faults named instead of crashes.
#include "webp_picture.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <fstream>

#include "image_io.h"
#include "test_files.h"

namespace {

// Colour bytes step by 29 from the seed and wrap at 256: seed 3 starts 3, 32, 61. Every third
// pixel is opaque and the rest have alpha 100. Alpha is never 0, which matters because the simple
// lossless encoder may change the colour under fully transparent pixels.
std::vector<uint8_t> Pixels(int width, int height, uint8_t seed) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = i % 4 == 3 ? uint8_t(i % 3 == 0 ? 255 : 100) : uint8_t(i * 29 + seed);
    }
    return rgba;
}

std::vector<uint8_t> Lossless(const std::vector<uint8_t>& rgba, int width, int height) {
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
    // The encoder allocates the output itself, so it is copied out before WebPFree releases it.
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

// A two-frame animation of width x height from libwebp's muxer.
std::vector<uint8_t> Animation(const std::vector<uint8_t>& first,
                               const std::vector<uint8_t>& second, int width, int height) {
    WebPMux* mux = WebPMuxNew();
    WebPMuxSetCanvasSize(mux, width, height);
    const WebPMuxAnimParams params{0xFF000000u, 0};
    WebPMuxSetAnimationParams(mux, &params);
    for (const std::vector<uint8_t>* still : {&first, &second}) {
        WebPMuxFrameInfo info{};
        info.bitstream = WebPData{still->data(), still->size()};
        info.duration = 100;
        info.id = WEBP_CHUNK_ANMF;
        // Without blending a frame replaces the canvas, alpha included. Blending would mix the
        // pixels of alpha 100 with what lies beneath, and the exact comparison would fail.
        info.blend_method = WEBP_MUX_NO_BLEND;
        // The last argument, 1, makes the muxer copy the frame's bytes instead of pointing into
        // the caller's vector.
        WebPMuxPushFrame(mux, &info, 1);
    }
    WebPData data;
    WebPDataInit(&data);
    WebPMuxAssemble(mux, &data);
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    // The assembled data is a separate allocation from the mux, so each has its own release.
    WebPDataClear(&data);
    WebPMuxDelete(mux);
    return bytes;
}

// Binary mode keeps Windows from expanding each 0x0A byte into two. The temporary stream closes at
// the end of the statement, so the file is complete on return.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(WebpPicture, AStillDecodesExactlyWithItsAlpha) {
    hosttest::ScratchDirectory dir;
    const std::vector<uint8_t> rgba = Pixels(7, 5, 3);
    WriteBytes(dir.File("sky.webp"), Lossless(rgba, 7, 5));
    fxhost::RgbaImage image;
    std::string error;
    ASSERT_TRUE(fxhost::DecodeImageFile(dir.File("sky.webp"), image, error)) << error;
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 5);
    EXPECT_EQ(image.pixels, rgba);
}

TEST(WebpPicture, AnAnimationGivesItsFirstFrame) {
    hosttest::ScratchDirectory dir;
    // The seeds make the frames differ from their first byte, 1 against 90, so decoding the wrong
    // one shows.
    const std::vector<uint8_t> first = Pixels(6, 4, 1), second = Pixels(6, 4, 90);
    WriteBytes(dir.File("moving.webp"),
               Animation(Lossless(first, 6, 4), Lossless(second, 6, 4), 6, 4));
    fxhost::RgbaImage image;
    std::string error;
    ASSERT_TRUE(fxhost::DecodeImageFile(dir.File("moving.webp"), image, error)) << error;
    ASSERT_EQ(image.pixels.size(), first.size());
    EXPECT_EQ(image.pixels, first);
}

TEST(WebpPicture, BrokenOrHugeFilesAreFaultsWithAReason) {
    hosttest::ScratchDirectory dir;
    std::vector<uint8_t> cut = Lossless(Pixels(40, 30, 5), 40, 30);
    // The header still promises 40 x 30, but half the bytes are gone.
    cut.resize(cut.size() / 2);
    WriteBytes(dir.File("cut.webp"), cut);
    // An animation whose canvas (its VP8X chunk's 24-bit width - 1) claims 16385 pixels.
    const std::vector<uint8_t> still = Lossless(Pixels(2, 2, 0), 2, 2);
    std::vector<uint8_t> huge = Animation(still, still, 2, 2);
    // The width follows 12 bytes of RIFF header, 8 of chunk header and 4 of flags. Little-endian
    // 00 40 00 is 16384, stored as width minus one, hence 16385. The height bytes stay as they
    // were, so it remains 2.
    huge[24] = 0x00, huge[25] = 0x40, huge[26] = 0x00;
    WriteBytes(dir.File("huge.webp"), huge);
    // The RIFF size of 4 covers just the WEBP tag, so no picture chunk follows.
    const std::vector<uint8_t> header{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'};
    WriteBytes(dir.File("header.webp"), header);
    for (const char* name : {"cut.webp", "huge.webp", "header.webp"}) {
        fxhost::RgbaImage image;
        std::string error;
        EXPECT_FALSE(fxhost::DecodeImageFile(dir.File(name), image, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_TRUE(image.pixels.empty()) << name;
    }
    fxhost::RgbaImage image;
    std::string error;
    EXPECT_FALSE(fxhost::DecodeImageFile(dir.File("huge.webp"), image, error));
    EXPECT_EQ(error, "picture is 16385 x 2 pixels, more than 16384 on a side");
}

}  // namespace
