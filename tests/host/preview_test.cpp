// A previewer run's output: a complete animation and PNG frames, or nothing at all.
#include "preview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <webp/demux.h>

#include <fstream>
#include <iterator>

#include "test_files.h"

namespace {

using fxhost::ParseScene;
using fxhost::PreviewRequest;
using fxhost::RenderPreview;

// Renders small scenes into a scratch directory and reads the results back with libwebp and
// stb_image. SceneText builds the scene, ParseScene turns it into the input of RenderPreview, and
// Request supplies settings that a test then changes. Animations come back through ReadBytes and
// the decoder helpers, stills through PngPixels. A file that can't be opened reads as an empty
// vector, so a test that only compares files with each other must first check that one has
// content.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The canvas width and the end time in milliseconds of an animated WebP; 0, 0 if invalid.
std::pair<int, int> AnimationLength(const std::vector<uint8_t>& webp) {
    // WebPData only points at the vector's bytes, so the vector has to outlive the decoder.
    const WebPData data{webp.data(), webp.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
    if (!decoder) return {0, 0};
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    // Each decoded frame overwrites this with the time at which it ends, so after the loop it is
    // the length of the whole animation. The pixels belong to the decoder and are not freed here.
    int end = 0;
    uint8_t* pixels = nullptr;
    while (WebPAnimDecoderHasMoreFrames(decoder)) WebPAnimDecoderGetNext(decoder, &pixels, &end);
    WebPAnimDecoderDelete(decoder);
    return {static_cast<int>(info.canvas_width), end};
}

class PreviewRun : public ::testing::Test {
protected:
    // The output is left unset, so the scene's own output line decides where the files go unless a
    // test overrides it.
    PreviewRequest Request() {
        PreviewRequest request;
        request.pluginDirectory = hosttest::PluginDirectory();
        request.showProgress = false;
        return request;
    }

    // The plugins text must end in a newline, because "ticks" follows it directly. Nothing here
    // creates the out directory, so tests can take its absence as proof that a run wrote nothing.
    std::string SceneText(const std::string& plugins, const std::string& timeline = "") {
        return "screen 40 30\nbackground #336699\n" + plugins + "ticks 6\nrate 10\noutput " +
               dir.File("out/run.webp") + "\n" + timeline;
    }

    hosttest::ScratchDirectory dir;
};

TEST_F(PreviewRun, WritesEveryFrameAndTheChosenPngs) {
    PreviewRequest request = Request();
    // Out of order and with a duplicate on purpose: the summary must list frames 2 and 4 once
    // each, in ascending order, after the animation.
    request.pngFrames = {4, 2, 4};
    const auto summary =
        RenderPreview(ParseScene(SceneText("plugin agedfilm 0\n", "at 3 agedfilm s,1,8,6,0,0,1\n"),
                                 dir.File("run.scene")),
                      request, nullptr);
    EXPECT_EQ(summary.frames, 6);
    EXPECT_THAT(summary.written,
                ::testing::ElementsAre(dir.File("out/run.webp"), dir.File("out/run-0002.png"),
                                       dir.File("out/run-0004.png")));

    // Identical frames may be merged, but the animation lasts the six ticks at 10 fps.
    EXPECT_EQ(AnimationLength(ReadBytes(dir.File("out/run.webp"))), (std::pair{40, 600}));

    // agedfilm is off until its first "s" at tick 3: frame 2 is the background.
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels, so the first pixel is R, G, B and can be held
    // against the background #336699 byte by byte.
    unsigned char* png = stbi_load(dir.File("out/run-0002.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(png[0], 0x33);
    EXPECT_EQ(png[1], 0x66);
    EXPECT_EQ(png[2], 0x99);
    stbi_image_free(png);
    // No partial file may stay behind beside the finished animation.
    EXPECT_FALSE(hosttest::FileExists(dir.File("out/run.webp.part")));
}

// The first plug-in is a good one, so the run fails only at the second. The file already at the
// requested output must keep its old bytes, and the scene's own output directory must not appear
// either.
TEST_F(PreviewRun, AFailedRunWritesNothing) {
    hosttest::WriteText(dir.File("keep.webp"), "old");
    PreviewRequest request = Request();
    request.output = dir.File("keep.webp");
    const auto scene =
        ParseScene(SceneText("plugin agedfilm 0\nplugin nosuchfx\n"), dir.File("bad.scene"));
    EXPECT_THROW(RenderPreview(scene, request, nullptr), fxhost::SceneError);
    EXPECT_EQ(ReadBytes(dir.File("keep.webp")), std::vector<uint8_t>({'o', 'l', 'd'}));
    EXPECT_FALSE(hosttest::FileExists(dir.File("out")));
}

TEST_F(PreviewRun, RefusesOutputsItCannotWrite) {
    PreviewRequest request = Request();
    request.output = dir.File("anim.gif");
    const auto scene = ParseScene(SceneText("plugin agedfilm\n"), dir.File("s.scene"));
    EXPECT_THAT(
        [&] { RenderPreview(scene, request, nullptr); },
        ::testing::ThrowsMessage<fxhost::SceneError>(::testing::HasSubstr("must end in .webp")));
    // With the override gone, the scene's valid .webp name applies again, which leaves the frame
    // number as the only reason to refuse.
    request.output.clear();
    // Six ticks are numbered 0 to 5, so 6 is the first number past the end.
    request.pngFrames = {6};
    EXPECT_THAT([&] { RenderPreview(scene, request, nullptr); },
                ::testing::ThrowsMessage<fxhost::SceneError>(
                    ::testing::HasSubstr("frame 6 is not a tick")));
    EXPECT_FALSE(hosttest::FileExists(dir.File("out")));
}

// Every frame of the animation as decoded, RGBA, with the time it ends at.
std::vector<std::pair<std::vector<uint8_t>, int>> DecodedFrames(const std::vector<uint8_t>& webp) {
    std::vector<std::pair<std::vector<uint8_t>, int>> frames;
    const WebPData data{webp.data(), webp.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
    if (!decoder) return frames;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    uint8_t* pixels = nullptr;
    int end = 0;
    while (WebPAnimDecoderGetNext(decoder, &pixels, &end)) {
        // The decoder reuses its pixel buffer for the next frame, so each one is copied out: 40 x
        // 30 x 4 = 4800 bytes for these scenes. Starting the product with size_t keeps it out of
        // 32-bit arithmetic.
        frames.emplace_back(std::vector<uint8_t>(pixels, pixels + size_t{info.canvas_width} *
                                                                      info.canvas_height * 4),
                            end);
    }
    WebPAnimDecoderDelete(decoder);
    return frames;
}

// Four channels are forced so that the result compares directly with a decoded RGBA frame. An
// unreadable file gives an empty vector.
std::vector<uint8_t> PngPixels(const std::string& path) {
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!png) return {};
    std::vector<uint8_t> pixels(png, png + size_t(w) * h * 4);
    stbi_image_free(png);
    return pixels;
}

// Film grain changes every frame: the lossless animation shows each one exactly as the PNG
// of its tick does.
TEST_F(PreviewRun, LosslessFramesAreExactlyThePngFrames) {
    PreviewRequest request = Request();
    request.animation.lossless = true;
    request.animation.threads = 3;
    request.pngFrames = {0, 3, 5};
    RenderPreview(ParseScene(SceneText("plugin agedfilm 0\n", "at 0 agedfilm s,1,8,6,0,0,1\n"),
                             dir.File("run.scene")),
                  request, nullptr);
    const auto frames = DecodedFrames(ReadBytes(dir.File("out/run.webp")));
    // The loop below indexes frames by tick, which holds only if no frames were merged; the
    // changing grain keeps neighbours from being identical. The assertion also stops the test
    // before an index could run past the end.
    ASSERT_EQ(frames.size(), 6u);
    for (const int tick : {0, 3, 5}) {
        const std::vector<uint8_t> png =
            PngPixels(fxhost::PngFramePath(dir.File("out/run.webp"), tick));
        ASSERT_FALSE(png.empty());
        EXPECT_EQ(frames[size_t(tick)].first, png) << "tick " << tick;
        // At 10 ticks a second each frame lasts 100 ms, so tick 3 ends at 400.
        EXPECT_EQ(frames[size_t(tick)].second, 100 * (tick + 1));
    }
    // If the effect drew the same picture at each tick, the comparisons above would pass even with
    // frames mixed up; this rules that out.
    EXPECT_NE(frames[3].first, frames[5].first);
}

// Both plug-ins from a fixed seed draw the same frames on every run, so the file's bytes must
// not depend on how many threads encoded it.
TEST_F(PreviewRun, TheFileIsTheSameWhateverTheThreadCount) {
    const auto scene = ParseScene(
        SceneText("plugin agedfilm 0\nplugin fallpetal\nseed 7\nsprite 1 2 builtin:petal-small\n",
                  "at 0 agedfilm s,1,8,6,150,300,1\nat 0 fallpetal i,1,2,1,2,1,2\n"
                  "at 0 fallpetal s,1,2,1,4,3\nat 0 fallpetal f\n"),
        dir.File("run.scene"));
    std::vector<std::vector<uint8_t>> files;
    for (const int32_t threads : {1, 2, 5}) {
        PreviewRequest request = Request();
        request.animation.threads = threads;
        RenderPreview(scene, request, nullptr);
        // All runs write to the same path, so the bytes must be read before the next run replaces
        // them.
        files.push_back(ReadBytes(dir.File("out/run.webp")));
    }
    // Three missing files would compare equal as empty vectors.
    ASSERT_FALSE(files[0].empty());
    EXPECT_EQ(files[1], files[0]);
    EXPECT_EQ(files[2], files[0]);
}

TEST_F(PreviewRun, DraftIsHalfSizeWithFullSizePngs) {
    PreviewRequest request = Request();
    request.animation.draft = true;
    request.pngFrames = {1};
    RenderPreview(ParseScene(SceneText("plugin agedfilm 0\n"), dir.File("run.scene")), request,
                  nullptr);
    // Draft halves the canvas from 40 to 20 columns but leaves the duration at six ticks of 100
    // ms.
    EXPECT_EQ(AnimationLength(ReadBytes(dir.File("out/run.webp"))), (std::pair{20, 600}));
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(dir.File("out/run-0001.png").c_str(), &w, &h, &n));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
}

// Frame 1 comes from the request and frame 4 from the scene's frames line, and both are written.
// The output path then serves only to name the stills: keep.webp itself must stay as it was.
TEST_F(PreviewRun, StillsWriteOnlyThePngFrames) {
    hosttest::WriteText(dir.File("keep.webp"), "old");
    PreviewRequest request = Request();
    request.output = dir.File("keep.webp");
    request.stills = true;
    request.pngFrames = {1};
    const auto scene =
        ParseScene(SceneText("plugin agedfilm 0\n", "frames 4\n"), dir.File("run.scene"));
    const auto summary = RenderPreview(scene, request, nullptr);
    EXPECT_THAT(summary.written,
                ::testing::ElementsAre(dir.File("keep-0001.png"), dir.File("keep-0004.png")));
    EXPECT_FALSE(PngPixels(dir.File("keep-0004.png")).empty());
    EXPECT_EQ(ReadBytes(dir.File("keep.webp")), std::vector<uint8_t>({'o', 'l', 'd'}));
}

// Neither the request nor the scene names a frame here. The refusal is a std::invalid_argument,
// not the SceneError that the other refusals use.
TEST_F(PreviewRun, StillsWithoutFramesAreRefusedBeforeRendering) {
    PreviewRequest request = Request();
    request.stills = true;
    EXPECT_THAT(
        [&] {
            RenderPreview(ParseScene(SceneText("plugin agedfilm 0\n"), dir.File("run.scene")),
                          request, nullptr);
        },
        ::testing::ThrowsMessage<std::invalid_argument>(::testing::HasSubstr("--frames")));
    EXPECT_FALSE(hosttest::FileExists(dir.File("out")));
}

// The tick is padded to at least four digits and never shortened: 7 becomes 0007, while 12345
// keeps all five.
TEST(PreviewPaths, PngFramesGoBesideTheAnimation) {
    EXPECT_EQ(fxhost::PngFramePath("out/fallpetal.webp", 7), "out/fallpetal-0007.png");
    EXPECT_EQ(fxhost::PngFramePath("a.webp", 12345), "a-12345.png");
}

}  // namespace
