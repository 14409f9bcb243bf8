// A previewer run's output: a complete animation and PNG frames, or nothing at all.
#include "preview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <webp/demux.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "run_budget.h"
#include "test_files.h"
#include "webp_animation.h"

namespace {

using fxhost::ParseScene;
using fxhost::PreviewRequest;
using fxhost::RenderPreview;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The canvas width and the end time in milliseconds of an animated WebP; 0, 0 if invalid.
std::pair<int, int> AnimationLength(const std::vector<uint8_t>& webp) {
    const WebPData data{webp.data(), webp.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
    if (!decoder) return {0, 0};
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    int end = 0;
    uint8_t* pixels = nullptr;
    while (WebPAnimDecoderHasMoreFrames(decoder)) WebPAnimDecoderGetNext(decoder, &pixels, &end);
    WebPAnimDecoderDelete(decoder);
    return {static_cast<int>(info.canvas_width), end};
}

class PreviewRun : public ::testing::Test {
protected:
    PreviewRequest Request() {
        PreviewRequest request;
        request.pluginDirectory = hosttest::PluginDirectory();
        request.showProgress = false;
        return request;
    }

    std::string SceneText(const std::string& plugins, const std::string& timeline = "") {
        return "screen 40 30\nbackground #336699\n" + plugins + "ticks 6\nrate 10\noutput " +
               dir.File("out/run.webp") + "\n" + timeline;
    }

    hosttest::ScratchDirectory dir;
};

TEST_F(PreviewRun, WritesEveryFrameAndTheChosenPngs) {
    PreviewRequest request = Request();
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
    unsigned char* png = stbi_load(dir.File("out/run-0002.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(png[0], 0x33);
    EXPECT_EQ(png[1], 0x66);
    EXPECT_EQ(png[2], 0x99);
    stbi_image_free(png);
    EXPECT_FALSE(hosttest::FileExists(dir.File("out/run.webp.part")));
}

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
    request.output.clear();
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
        frames.emplace_back(std::vector<uint8_t>(pixels, pixels + size_t{info.canvas_width} *
                                                                      info.canvas_height * 4),
                            end);
    }
    WebPAnimDecoderDelete(decoder);
    return frames;
}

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
    ASSERT_EQ(frames.size(), 6u);
    for (const int tick : {0, 3, 5}) {
        const std::vector<uint8_t> png =
            PngPixels(fxhost::PngFramePath(dir.File("out/run.webp"), tick));
        ASSERT_FALSE(png.empty());
        EXPECT_EQ(frames[size_t(tick)].first, png) << "tick " << tick;
        EXPECT_EQ(frames[size_t(tick)].second, 100 * (tick + 1));
    }
    EXPECT_NE(frames[3].first, frames[5].first);
}

// With "paints 2" every paint is a frame of the animation, the two sharing their tick's time;
// the PNG of a tick is its last paint. agedfilm's every-draw flag 1 makes each a new frame.
TEST_F(PreviewRun, RepaintsAreFramesOfTheAnimation) {
    PreviewRequest request = Request();
    request.animation.lossless = true;
    request.pngFrames = {2};
    RenderPreview(ParseScene(SceneText("plugin agedfilm 1\n",
                                       "paints 2\nseed 3\nat 0 agedfilm s,1,8,6,0,0,1\n"),
                             dir.File("run.scene")),
                  request, nullptr);
    const auto frames = DecodedFrames(ReadBytes(dir.File("out/run.webp")));
    ASSERT_EQ(frames.size(), 12u);
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].second, 50 * int(i + 1));
    EXPECT_NE(frames[4].first, frames[5].first);
    EXPECT_EQ(frames[5].first, PngPixels(fxhost::PngFramePath(dir.File("out/run.webp"), 2)));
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
        files.push_back(ReadBytes(dir.File("out/run.webp")));
    }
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
    EXPECT_EQ(AnimationLength(ReadBytes(dir.File("out/run.webp"))), (std::pair{20, 600}));
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(dir.File("out/run-0001.png").c_str(), &w, &h, &n));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 30);
}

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

// A petal picture that cannot be loaded renders without it, as the game would, but every such
// warning names the scene, the line of the at command, the tick and the path as opened.
TEST_F(PreviewRun, PetalPicturesThatCannotBeLoadedAreWarnedOf) {
    std::filesystem::create_directories(dir.File("pics"));
    const auto scene =
        ParseScene(SceneText("plugin fallpetal\n",
                             "at 0 fallpetal s,1,1,0,0,0\n"
                             "at 2 fallpetal i,pics\\Gone.png,1,builtin:petal-small,12,pics,1\n"),
                   dir.File("petals.scene"));
    ::testing::internal::CaptureStderr();
    const auto summary = RenderPreview(scene, Request(), nullptr);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    const std::string where = dir.File("petals.scene") + ":8: tick 2: AllocDIB: ";
    EXPECT_THAT(summary.warnings,
                ::testing::ElementsAre(
                    ::testing::StartsWith(where + "cannot load picture 'pics\\Gone.png' from '" +
                                          dir.File("pics/Gone.png") + "': No such file"),
                    ::testing::StartsWith(where + "cannot load picture 'pics' from '" +
                                          dir.File("pics") + "': is a directory")));
    for (const std::string& warning : summary.warnings) {
        EXPECT_THAT(shown, ::testing::HasSubstr("warning: " + warning));
    }
    EXPECT_TRUE(hosttest::FileExists(dir.File("out/run.webp")));
}

// Scene lines written on Windows: a backslash and a name differing in case still find the
// picture, with a warning saying which file was used.
TEST_F(PreviewRun, SceneLinePicturesAreFoundAsWindowsFindsThem) {
    std::filesystem::create_directories(dir.File("Pics"));
    hosttest::WriteImage(dir.File("Pics/sky.png"),
                         hosttest::MakeImage(4, 3, [](int, int) { return 0xFF336699u; }));
    const std::string text =
        "screen 40 30\nbackground pics\\SKY.png\nplugin agedfilm 0\n"
        "ticks 2\noutput " +
        dir.File("out/run.webp") + "\nframes 1\n";
    ::testing::internal::CaptureStderr();
    const auto summary = RenderPreview(ParseScene(text, dir.File("w.scene")), Request(), nullptr);
    ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(
        summary.warnings,
        ::testing::ElementsAre(dir.File("w.scene") +
                               ":2: picture 'pics\\SKY.png' is not there as written; using '" +
                               dir.File("Pics/sky.png") + "', whose name differs in case"));
    int w = 0, h = 0, n = 0;
    unsigned char* png = stbi_load(dir.File("out/run-0001.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png[0], 0x33) << "the picture was the background";
    stbi_image_free(png);
}

// Faults of the output are found before the first tick and name the line that chose it.
TEST_F(PreviewRun, ChecksTheOutputBeforeRendering) {
    hosttest::WriteText(dir.File("file"), "x");
    std::filesystem::create_directories(dir.File("taken.webp"));
    struct Case {
        std::string output;
        std::vector<int32_t> pngFrames;
        std::string message;
    } cases[] = {
        {"anim.gif", {}, "output 'anim.gif' must end in .webp"},
        {dir.File("taken.webp"), {}, "output '" + dir.File("taken.webp") + "' is a directory"},
        {dir.File("file/a.webp"),
         {},
         "cannot write '" + dir.File("file/a.webp") + "': '" + dir.File("file") +
             "' is not a directory"},
        {dir.File("file/sub/a.webp"),
         {},
         "cannot write '" + dir.File("file/sub/a.webp") + "': '" + dir.File("file") +
             "' is not a directory"},
    };
    for (const Case& c : cases) {
        const std::string text =
            "screen 40 30\nplugin agedfilm 0\nticks 3\noutput " + c.output + "\n";
        EXPECT_THAT([&] { RenderPreview(ParseScene(text, "o.scene"), Request(), nullptr); },
                    ::testing::ThrowsMessage<fxhost::SceneError>(
                        ::testing::StrEq("o.scene:4: " + c.message)));
    }
    std::filesystem::create_directories(dir.File("taken-0001.png"));
    PreviewRequest request = Request();
    request.output = dir.File("taken.webp").substr(0, dir.File("taken.webp").size() - 5) + ".WebP";
    request.pngFrames = {1};
    EXPECT_THAT(
        [&] {
            RenderPreview(ParseScene(SceneText("plugin agedfilm 0\n"), "o.scene"), request,
                          nullptr);
        },
        ::testing::ThrowsMessage<fxhost::SceneError>(::testing::StrEq(
            "--output: output '" + dir.File("taken-0001.png") + "' is a directory")));
}

TEST_F(PreviewRun, ARunOverTheMemoryBudgetIsRefusedUnlessTheLimitIsLifted) {
    const std::string text =
        "screen 8192 8192\nplugin agedfilm 0\nticks 100\noutput " + dir.File("big.webp") + "\n";
    EXPECT_THAT(
        [&] { RenderPreview(ParseScene(text, "big.scene"), Request(), nullptr); },
        ::testing::ThrowsMessage<fxhost::SceneError>(::testing::AllOf(
            ::testing::StartsWith("big.scene:3: the run would take about 10.8 GiB of memory"),
            ::testing::HasSubstr("more than the budget of 4.0 GiB"),
            ::testing::HasSubstr("--no-limit"))));
    EXPECT_FALSE(hosttest::FileExists(dir.File("big.webp")));
    // With the limit lifted the run goes on, here to a plug-in that is not there.
    PreviewRequest request = Request();
    request.noLimit = true;
    EXPECT_THAT(
        [&] {
            RenderPreview(ParseScene(text + "plugin nosuchfx\n", "big.scene"), request, nullptr);
        },
        ::testing::ThrowsMessage<fxhost::SceneError>(
            ::testing::HasSubstr("cannot load plug-in 'nosuchfx'")));
}

TEST(RunBudget, EstimatesScreensFramesAndPictures) {
    const fxhost::RunEstimate hd = fxhost::EstimateRun({1920, 1080, 300, 2, 1000});
    EXPECT_EQ(hd.frameBytes, 12ull * 1920 * 1080 * 4);
    EXPECT_EQ(hd.encodedBytes, 300ull * 1920 * 1080 + 2ull * 1920 * 1080 * 8);
    EXPECT_EQ(hd.pictureBytes, 1000u);
    EXPECT_LT(hd.total(), fxhost::kRunBudgetBytes) << "a 1080p scene of 10 s fits";
    const uint64_t inFlight = fxhost::WebpAnimation::MemoryInFlight(1920, 1080, {});
    EXPECT_GE(inFlight, 24ull * 1920 * 1080) << "at least one frame is encoded at a time";
    EXPECT_LE(inFlight, uint64_t{1} << 30) << "the encoder keeps its frames within 1 GiB";
    EXPECT_EQ(fxhost::EstimateRun({1920, 1080, 300, 2, 1000, inFlight}).frameBytes,
              hd.frameBytes + inFlight);
    fxhost::RunSize stillsOnly{1920, 1080, 300, 2, 1000};
    stillsOnly.animation = false;
    EXPECT_EQ(fxhost::EstimateRun(stillsOnly).encodedBytes, 2ull * 1920 * 1080 * 8)
        << "without an animation only the PNG frames are held";
    EXPECT_EQ(fxhost::ApproximateBytes(1536), "1.5 KiB");
    EXPECT_EQ(fxhost::ApproximateBytes(999), "999 bytes");
}

TEST(PreviewPaths, PngFramesGoBesideTheAnimation) {
    EXPECT_EQ(fxhost::PngFramePath("out/fallpetal.webp", 7), "out/fallpetal-0007.png");
    EXPECT_EQ(fxhost::PngFramePath("a.webp", 12345), "a-12345.png");
}

}  // namespace
