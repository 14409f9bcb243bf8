// A previewer run's output: a complete animation and PNG frames, or nothing at all.
#include "preview.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <webp/demux.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "preview_outputs.h"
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

std::vector<std::string> NamesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Frames go to part files of the run's own as they are encoded; a run that ends before it
// commits them removes them, and a run that commits renames them into place.
TEST_F(PreviewRun, PartFilesAreRemovedUnlessCommitted) {
    const fxhost::Frame frame = fxhost::FlatFrame(8, 6, 0x336699);
    const std::string path = dir.File("parts.webp");
    const std::string png = fxhost::PngFramePath(path, 1);
    {
        fxhost::PreviewOutputs outputs(8, 6, 10, path, {1}, {}, true);
        for (int32_t tick = 0; tick < 3; ++tick) outputs.Add(tick, frame);
        const std::vector<std::string> parts = NamesIn(dir.path());
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_THAT(parts, ::testing::Each(::testing::EndsWith(".part")));
    }
    EXPECT_THAT(NamesIn(dir.path()), ::testing::IsEmpty());
    fxhost::PreviewOutputs outputs(8, 6, 10, path, {1}, {}, true);
    for (int32_t tick = 0; tick < 3; ++tick) outputs.Add(tick, frame);
    EXPECT_EQ(outputs.Commit(), (std::vector<std::string>{path, png}));
    EXPECT_EQ(AnimationLength(ReadBytes(path)), std::make_pair(8, 300));
    EXPECT_TRUE(hosttest::FileExists(png));
    EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"parts-0001.png", "parts.webp"}));
}

// Part files planted under the names runs once used (a link to another's file, and a link
// to nowhere) are neither followed nor touched: the run writes its own and succeeds.
TEST_F(PreviewRun, LinksPlantedBesideTheOutputAreNotFollowed) {
    hosttest::WriteText(dir.File("victim.txt"), "keep me");
    std::filesystem::create_directories(dir.File("out"));
    std::filesystem::create_symlink(dir.File("victim.txt"), dir.File("out/run.webp.part"));
    std::filesystem::create_symlink(dir.File("made.txt"), dir.File("out/run-0002.png.part"));
    PreviewRequest request = Request();
    request.pngFrames = {2};
    RenderPreview(ParseScene(SceneText("plugin agedfilm 0\n"), dir.File("s.scene")), request,
                  nullptr);
    EXPECT_EQ(ReadBytes(dir.File("victim.txt")),
              std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    EXPECT_FALSE(hosttest::FileExists(dir.File("made.txt")));
    EXPECT_EQ(NamesIn(dir.File("out")),
              (std::vector<std::string>{"run-0002.png", "run-0002.png.part", "run.webp",
                                        "run.webp.part"}));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("out/run.webp.part")));
    EXPECT_EQ(AnimationLength(ReadBytes(dir.File("out/run.webp"))), std::make_pair(40, 600));
}

// When the animation fails, the PNG frames already written whole are kept and named; here the
// animation's file is made to fail by a directory put in its place while the run goes.
TEST_F(PreviewRun, PngFramesWrittenStayWhenTheAnimationFails) {
    const fxhost::Frame frame = fxhost::FlatFrame(8, 6, 0x336699);
    const std::string path = dir.File("kept.webp");
    fxhost::PreviewOutputs outputs(8, 6, 10, path, {0, 1}, {}, true);
    for (int32_t tick = 0; tick < 3; ++tick) outputs.Add(tick, frame);
    std::filesystem::create_directories(path + "/blocked");
    EXPECT_THROW(outputs.Commit(), fxhost::AnimationFailure);
    EXPECT_EQ(
        outputs.KeepFinishedPngs(),
        (std::vector<std::string>{fxhost::PngFramePath(path, 0), fxhost::PngFramePath(path, 1)}));
    EXPECT_EQ(NamesIn(dir.path()),
              (std::vector<std::string>{"kept-0000.png", "kept-0001.png", "kept.webp"}));
    EXPECT_TRUE(std::filesystem::is_directory(path + "/blocked"));
}

// An output that is a file the scene reads, by any name that leads to it, is refused before
// anything is written, naming both lines; the file keeps its bytes.
TEST_F(PreviewRun, RefusesOutputsThatAreTheScenesOwnFiles) {
    const std::vector<uint8_t> png =
        fxhost::EncodePng(fxhost::ToRgba(fxhost::FlatFrame(40, 30, 0x336699)));
    const auto write = [](const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(dir.File("bg.png"), png);
    write(dir.File("pic-0000.png"), png);
    std::filesystem::create_hard_link(dir.File("bg.png"), dir.File("hard-0001.png"));
    struct Case {
        std::string sceneName;
        std::string lines;
        std::string message;  // after the scene's path
    } cases[] = {
        // Found only by ignoring case, as a Windows game would find it.
        {"case.scene", "background PIC-0000.PNG\noutput " + dir.File("pic.webp") + "\nframes 0\n",
         ":3: the run would overwrite '" + dir.File("pic-0000.png") +
             "', the scene's background 'PIC-0000.PNG' (read at " + dir.File("case.scene") + ":2)"},
        // Another name of the same file.
        {"hard.scene", "sprite 1 1 bg.png\noutput " + dir.File("hard.webp") + "\nframes 1\n",
         ":3: the run would overwrite '" + dir.File("hard-0001.png") +
             "', the picture 'bg.png' of sprite 1 (read at " + dir.File("hard.scene") + ":2)"},
        // The scene file itself, named as a PNG frame would be.
        {"own-0002.png", "output " + dir.File("own.webp") + "\nframes 2\n",
         ":2: the run would overwrite '" + dir.File("own-0002.png") + "', the scene file itself (" +
             dir.File("own-0002.png") + ")"},
    };
    for (const Case& c : cases) {
        const std::string text = "screen 40 30\n" + c.lines + "plugin agedfilm 0\nticks 3\n";
        hosttest::WriteText(dir.File(c.sceneName), text);
        const fxhost::Scene scene = ParseScene(text, dir.File(c.sceneName));
        EXPECT_THAT([&] { RenderPreview(scene, Request(), nullptr); },
                    ::testing::ThrowsMessage<fxhost::SceneError>(
                        ::testing::StartsWith(dir.File(c.sceneName) + c.message)))
            << c.sceneName;
    }
    EXPECT_EQ(ReadBytes(dir.File("bg.png")), png);
    EXPECT_EQ(ReadBytes(dir.File("hard-0001.png")), png);
    EXPECT_EQ(ReadBytes(dir.File("pic-0000.png")), png);
    EXPECT_EQ(NamesIn(dir.path()),
              (std::vector<std::string>{"bg.png", "case.scene", "hard-0001.png", "hard.scene",
                                        "own-0002.png", "pic-0000.png"}));
}

// The summary holds the estimate of the files beside what was written; for a scene that
// changes alike on every tick the two are close.
TEST_F(PreviewRun, TheSummaryHoldsTheEstimatedAndTheWrittenSize) {
    PreviewRequest request = Request();
    request.pngFrames = {3};
    const auto summary = RenderPreview(
        ParseScene("screen 64 48\nbackground builtin:landscape\nplugin agedfilm 0\nticks 40\n"
                   "at 0 agedfilm s,2,8,6,150,300,10\nseed 7\noutput " +
                       dir.File("sized.webp") + "\n",
                   dir.File("sized.scene")),
        request, nullptr);
    const uint64_t written = std::filesystem::file_size(dir.File("sized.webp")) +
                             std::filesystem::file_size(dir.File("sized-0003.png"));
    EXPECT_EQ(summary.writtenBytes, written);
    EXPECT_GT(summary.estimatedOutputBytes, written / 2);
    EXPECT_LT(summary.estimatedOutputBytes, written * 2);
}

// Missing directories are made before the first tick, and taken away again when the run
// fails; each name is tried as the file the run writes first, and removed.
TEST_F(PreviewRun, MakesMissingDirectoriesAndTakesThemBackOnFailure) {
    PreviewRequest request = Request();
    request.output = dir.File("a/b/c/run.webp");
    request.pngFrames = {2};
    RenderPreview(ParseScene(SceneText("plugin agedfilm 0\n"), dir.File("s.scene")), request,
                  nullptr);
    EXPECT_TRUE(hosttest::FileExists(dir.File("a/b/c/run.webp")));
    EXPECT_TRUE(hosttest::FileExists(dir.File("a/b/c/run-0002.png")));
    EXPECT_FALSE(hosttest::FileExists(dir.File("a/b/c/run.webp.part")));

    request.output = dir.File("x/y/run.webp");
    const auto failing =
        ParseScene(SceneText("plugin agedfilm 0\nplugin nosuchfx\n"), dir.File("f.scene"));
    EXPECT_THROW(RenderPreview(failing, request, nullptr), fxhost::SceneError);
    EXPECT_FALSE(hosttest::FileExists(dir.File("x")));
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

// By default the run chooses its encoding and the summary says which: lossless for petals
// over flat colour, lossy for petals over a photograph-like picture; an encoding asked for
// is forced. The chosen file is the one the forced encoding writes.
TEST_F(PreviewRun, TheSummarySaysWhichEncodingWasChosen) {
    fxhost::RgbaImage photo{96, 64, std::vector<uint8_t>(96 * 64 * 4, 255)};
    uint32_t state = 99;
    for (size_t p = 0; p < photo.pixels.size(); ++p) {
        state = state * 1664525u + 1013904223u;
        if (p % 4 != 3) photo.pixels[p] = static_cast<uint8_t>(80 + (p / 4 % 96) + (state >> 27));
    }
    const std::vector<uint8_t> png = fxhost::EncodePng(photo);
    hosttest::WriteText(dir.File("photo.png"), std::string(png.begin(), png.end()));
    const auto scene = [&](const std::string& background, const std::string& name) {
        return ParseScene("screen 96 64\nbackground " + background +
                              "\nplugin fallpetal\nsprite 1 12 builtin:petal-large\nseed 5\n"
                              "ticks 12\nrate 10\noutput " +
                              dir.File("out/run.webp") +
                              "\nat 0 fallpetal i,1,12,1,12,1,12\nat 0 fallpetal s,2,2,1,4,3\n"
                              "at 0 fallpetal f\n",
                          dir.File(name));
    };
    const fxhost::Scene drawn = scene("#336699", "drawn.scene");
    const fxhost::Scene photographic = scene(dir.File("photo.png"), "photo.scene");
    const struct {
        const fxhost::Scene& scene;
        int choice;  // 0: chosen, 1: forced lossy, 2: forced lossless
        const char* encoding;
    } cases[] = {
        {drawn, 0, "lossless (chosen) on 2 threads"},
        {drawn, 2, "lossless (forced) on 2 threads"},
        {photographic, 0, "lossy (chosen) on 2 threads"},
        {photographic, 1, "lossy (forced) on 2 threads"},
    };
    std::vector<uint8_t> chosen;
    for (const auto& c : cases) {
        PreviewRequest request = Request();
        request.animation.threads = 2;
        request.animation.chooseEncoding = c.choice == 0;
        request.animation.lossless = c.choice == 2;
        const auto summary = RenderPreview(c.scene, request, nullptr);
        EXPECT_EQ(summary.encoding, c.encoding) << c.scene.file;
        const std::vector<uint8_t> file = ReadBytes(dir.File("out/run.webp"));
        ASSERT_FALSE(file.empty());
        if (c.choice == 0) {
            chosen = file;
        } else {
            EXPECT_EQ(file, chosen) << c.scene.file << ": the chosen file is the forced one";
        }
    }
    PreviewRequest stills = Request();
    stills.stills = true;
    stills.pngFrames = {1};
    EXPECT_EQ(RenderPreview(drawn, stills, nullptr).encoding, "");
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

std::string FramesLine(const std::vector<int32_t>& ticks) {
    std::string line;
    for (const int32_t tick : ticks)
        line += (line.empty() ? "frames " : ",") + std::to_string(tick);
    return line.empty() ? line : line + "\n";
}

// Faults of the output are found before the first tick and name the line that chose it.
TEST_F(PreviewRun, ChecksTheOutputBeforeRendering) {
    hosttest::WriteText(dir.File("file"), "x");
    ASSERT_EQ(mkfifo(dir.File("pipe.webp").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.File("pipe2-0000.png").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.File("taken.webp"));
    struct Case {
        std::string output;
        std::vector<int32_t> pngFrames;
        std::string message;
    } cases[] = {
        {"anim.gif", {}, "output 'anim.gif' must end in .webp"},
        {".webp", {}, "output '.webp' has no name before .webp"},
        {dir.File("out/.WEBP"),
         {},
         "output '" + dir.File("out/.WEBP") + "' has no name before .webp"},
        {dir.File(std::string(300, 'n') + ".webp"),
         {},
         "cannot write '" + dir.File(std::string(300, 'n') + ".webp") +
             "': the name is too long for the file system ('" + std::string(300, 'n') +
             ".webp' is 305 bytes, and the run writes it first under a name 23 bytes longer)"},
        // A PNG frame's name is longer than the animation's: it is tried too.
        {dir.File(std::string(226, 'p') + ".webp"),
         {1},
         "cannot write '" + dir.File(std::string(226, 'p') + "-0001.png") +
             "': the name is too long for the file system ('" + std::string(226, 'p') +
             "-0001.png' is 235 bytes, and the run writes it first under a name 23 bytes longer)"},
        {"/proc/x.webp", {}, "cannot write '/proc/x.webp': No such file or directory"},
        {dir.File("taken.webp"), {}, "output '" + dir.File("taken.webp") + "' is a directory"},
        {dir.File("pipe.webp"),
         {},
         "output '" + dir.File("pipe.webp") + "' is a FIFO (named pipe), not a regular file"},
        {dir.File("pipe.webp").substr(0, dir.File("pipe.webp").size() - 5) + "2.webp",
         {0},
         "output '" + dir.File("pipe2-0000.png") + "' is a FIFO (named pipe), not a regular file"},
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
        const std::string text = "screen 40 30\nplugin agedfilm 0\nticks 3\noutput " + c.output +
                                 "\n" + FramesLine(c.pngFrames);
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

// A run over the budget is refused at its ticks line before anything is written: an
// 8192 x 8192 screen whose animation's encoding is chosen by a trial, with a sprite picture
// of that size.
TEST_F(PreviewRun, ARunOverTheMemoryBudgetIsRefusedUnlessTheLimitIsLifted) {
    const std::string text =
        "screen 8192 8192\nsprite 1 1 builtin:landscape\nplugin agedfilm 0\nticks 100\n"
        "frames 0 1\noutput " +
        dir.File("big.webp") + "\n";
    PreviewRequest lossless = Request();
    lossless.animation.chooseEncoding = true;
    EXPECT_THAT(
        [&] { RenderPreview(ParseScene(text, "big.scene"), lossless, nullptr); },
        ::testing::ThrowsMessage<fxhost::SceneError>(::testing::AllOf(
            ::testing::StartsWith("big.scene:4: the run would take about 4.1 GiB of memory"),
            ::testing::HasSubstr("more than the budget of 4.0 GiB"),
            ::testing::HasSubstr("--no-limit"))));
    EXPECT_FALSE(hosttest::FileExists(dir.File("big.webp")));
    // With the limit lifted the run goes on, here to a plug-in that is not there.
    PreviewRequest request = lossless;
    request.noLimit = true;
    EXPECT_THAT(
        [&] {
            RenderPreview(ParseScene(text + "plugin nosuchfx\n", "big.scene"), request, nullptr);
        },
        ::testing::ThrowsMessage<fxhost::SceneError>(
            ::testing::HasSubstr("cannot load plug-in 'nosuchfx'")));
}

// The estimate of a run as the previewer makes it, for a screen, the animation's settings,
// the PNG frames and the decoded pictures.
uint64_t Estimate(int32_t width, int32_t height, const fxhost::AnimationSettings& settings,
                  bool animation, size_t pngFrames, uint64_t pictureBytes) {
    return fxhost::EstimateRun(
               fxhost::SizeOfRun(width, height, settings, animation, pngFrames, pictureBytes))
        .total();
}

// The estimate against the peaks measured with /usr/bin/time -v (maximum resident set) for
// the benchmark cases, on 15, 2 and 1 threads: never below the peak, at most 1.5 times it,
// and none of them over the budget. The frames are streamed to disk, so the ticks play no
// part. The scenes: 80 sprites of 1920 x 1080 over the landscape with petals; petals and
// film over examples/landscape.png at 1280 x 720; the benchmark scene at 1920 x 1080.
TEST(RunBudget, EstimatesAreUpperBoundsOfTheMeasuredPeaks) {
    enum Mode { chosen, lossy, lossless, draft, stills };
    struct Measured {
        const char* run;
        int32_t width, height;
        Mode mode;
        int32_t threads;
        size_t pngFrames;
        uint64_t pictureBytes;
        double peakMiB;
    };
    const uint64_t hd = 1280 * 720, fullHd = 1920 * 1080;
    const uint64_t sprites = 3 * fullHd + 80 * 4 * fullHd;
    const Measured runs[] = {
        {"80 sprites", 1920, 1080, chosen, 15, 0, sprites, 1443.2},
        {"80 sprites", 1920, 1080, chosen, 2, 0, sprites, 808.6},
        {"80 sprites", 1920, 1080, chosen, 1, 0, sprites, 754.7},
        {"720p", 1280, 720, chosen, 15, 0, 3 * hd, 560.3},
        {"720p", 1280, 720, chosen, 2, 0, 3 * hd, 105.8},
        {"720p", 1280, 720, chosen, 1, 0, 3 * hd, 73.2},
        {"720p --lossy", 1280, 720, lossy, 15, 0, 3 * hd, 388.7},
        {"720p --lossless", 1280, 720, lossless, 15, 0, 3 * hd, 550.1},
        {"720p --lossless", 1280, 720, lossless, 2, 0, 3 * hd, 96.9},
        {"720p --draft", 1280, 720, draft, 15, 0, 3 * hd, 224.5},
        {"720p, 30 stills", 1280, 720, stills, 15, 30, 3 * hd, 195.3},
        {"benchmark scene", 1920, 1080, chosen, 15, 0, 3 * fullHd, 1255.0},
        {"benchmark scene", 1920, 1080, chosen, 1, 0, 3 * fullHd, 157.9},
        {"benchmark scene --lossy", 1920, 1080, lossy, 15, 0, 3 * fullHd, 815.1},
        {"benchmark scene --lossy", 1920, 1080, lossy, 1, 0, 3 * fullHd, 70.5},
        {"benchmark scene --lossless", 1920, 1080, lossless, 15, 0, 3 * fullHd, 1261.1},
        {"benchmark scene --lossless", 1920, 1080, lossless, 2, 0, 3 * fullHd, 204.2},
        {"benchmark scene --draft", 1920, 1080, draft, 15, 0, 3 * fullHd, 469.4},
        {"benchmark scene --draft", 1920, 1080, draft, 1, 0, 3 * fullHd, 89.1},
        {"benchmark scene, 30 stills", 1920, 1080, stills, 15, 30, 3 * fullHd, 410.0},
        {"benchmark scene, 30 stills", 1920, 1080, stills, 1, 30, 3 * fullHd, 42.1},
    };
    for (const Measured& m : runs) {
        fxhost::AnimationSettings settings;
        settings.threads = m.threads;
        settings.chooseEncoding = m.mode == chosen || m.mode == draft;
        settings.lossless = m.mode == lossless;
        settings.draft = m.mode == draft;
        const uint64_t estimate =
            Estimate(m.width, m.height, settings, m.mode != stills, m.pngFrames, m.pictureBytes);
        const double peak = m.peakMiB * (1 << 20);
        EXPECT_GE(double(estimate), peak) << m.run << " on " << m.threads << " threads";
        EXPECT_LE(double(estimate), 1.5 * peak) << m.run << " on " << m.threads << " threads";
        EXPECT_LE(estimate, fxhost::kRunBudgetBytes) << m.run;
    }
}

TEST(RunBudget, AnEstimateOfExactlyTheBudgetRuns) {
    // The program, 12 bytes a pixel of painting and the rest in pictures: exactly the budget.
    const uint64_t painting = fxhost::kPaintingBytesPerPixel * 1000 * 1000;
    fxhost::RunSize size{1000, 1000, fxhost::kRunBudgetBytes - painting - fxhost::kProgramBytes};
    EXPECT_EQ(fxhost::EstimateRun(size).total(), fxhost::kRunBudgetBytes);
    EXPECT_NO_THROW(fxhost::CheckRunBudget(size, "s.scene", 3));
    size.pictureBytes += 1;
    EXPECT_THROW(fxhost::CheckRunBudget(size, "s.scene", 3), fxhost::SceneError);
}

TEST(RunBudget, SaysBytesInBinaryUnits) {
    EXPECT_EQ(fxhost::ApproximateBytes(1536), "1.5 KiB");
    EXPECT_EQ(fxhost::ApproximateBytes(999), "999 bytes");
    EXPECT_EQ(fxhost::ApproximateBytes(uint64_t{3} << 29), "1.5 GiB");
}

TEST(PreviewPaths, PngFramesGoBesideTheAnimation) {
    EXPECT_EQ(fxhost::PngFramePath("out/fallpetal.webp", 7), "out/fallpetal-0007.png");
    EXPECT_EQ(fxhost::PngFramePath("a.webp", 12345), "a-12345.png");
}

}  // namespace
