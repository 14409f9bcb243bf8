// Scenes played through the real plug-in binaries, checked on the frames they produce. The
// plug-ins bind this program's exported services by name, as they bind a game engine's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "scene.h"
#include "stage.h"
#include "test_files.h"
#include "timeline.h"
#include "webp_animation.h"

namespace {

using fxhost::Frame;

constexpr uint32_t kBackground = 0x204060;
constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kKeyGreen = 0x00FF00;

struct Played {
    std::vector<Frame> frames;
    std::vector<Frame> repaints;  // the paints of each tick before its frame, in order
    std::vector<fxhost::Answer> answers;
    size_t picturesHeld = 0;  // AllocDIB blocks not given back by the end of the run
    std::string errors;       // what the host reported on standard error
};

uint32_t PixelAt(const Frame& frame, size_t index) {
    const uint8_t* p = &frame.bgr[index * 3];
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// The distinct colours of a frame, as 0xRRGGBB.
std::set<uint32_t> Colours(const Frame& frame) {
    std::set<uint32_t> colours;
    for (size_t i = 0; i < frame.bgr.size() / 3; ++i) colours.insert(PixelAt(frame, i));
    return colours;
}

size_t CountColour(const Frame& frame, uint32_t colour) {
    size_t count = 0;
    for (size_t i = 0; i < frame.bgr.size() / 3; ++i) count += PixelAt(frame, i) == colour;
    return count;
}

bool SameFrame(const Frame& a, const Frame& b) {
    return a.bgr == b.bgr;
}

class EndToEnd : public ::testing::Test {
protected:
    EndToEnd() {
        // A 5 x 4 opaque magenta petal, and a 6 x 6 picture whose green border (the key
        // colour, at the bottom-left pixel) surrounds a yellow square.
        hosttest::WriteImage(dir.File("petal.png"), hosttest::MakeImage(5, 4, [](int, int) {
                                 return 0xFF000000u | kMagenta;
                             }));
        hosttest::WriteImage(dir.File("leaf.png"), hosttest::MakeImage(6, 6, [](int x, int y) {
                                 const bool inner = x > 0 && x < 5 && y > 0 && y < 5;
                                 return 0xFF000000u | (inner ? kYellow : kKeyGreen);
                             }));
    }

    // Plays a scene on a 64 x 48 screen of the background colour, with the petal as sprite 1.
    Played Play(const std::string& plugins, int32_t ticks, const std::string& timeline) {
        const std::string text = "screen 64 48\nbackground #204060\nsprite 1 1 petal.png\n" +
                                 plugins + "ticks " + std::to_string(ticks) + "\n" + timeline;
        const fxhost::Scene scene = fxhost::ParseScene(text, dir.File("test.scene"));
        fxhost::HostState& host = fxhost::ActiveHost();
        fxhost::Stage stage = fxhost::SetUpStage(scene, hosttest::PluginDirectory(), host);
        Played played;
        fxhost::TimelineHooks hooks;
        hooks.onFrame = [&](int32_t, const Frame& frame) { played.frames.push_back(frame); };
        hooks.onRepaint = [&](int32_t, const Frame& frame) { played.repaints.push_back(frame); };
        hooks.onAnswer = [&](const fxhost::Answer& a) { played.answers.push_back(a); };
        ::testing::internal::CaptureStderr();
        fxhost::PlayTimeline(scene, stage, host, hooks);
        played.errors = ::testing::internal::GetCapturedStderr();
        played.picturesHeld = host.pictures.size();
        fxhost::TearDownStage(stage, host);
        return played;
    }

    hosttest::ScratchDirectory dir;
};

// A dense, paused field of host-sprite petals: the screen shows only the background and the
// sprite's own colour, and repeats itself while paused.
TEST_F(EndToEnd, SpritePetalsShowTheSpriteColoursAndHoldStillWhilePaused) {
    const Played played = Play("plugin fallpetal\n", 4,
                               "at 0 fallpetal i,1,1,1,1,1,1\n"
                               "at 0 fallpetal s,1,1,0,0,0\n"
                               "at 0 fallpetal f\n"
                               "at 0 fallpetal p\n"
                               "at 0 fallpetal n\n");
    ASSERT_EQ(played.frames.size(), 4u);
    ASSERT_EQ(played.answers.size(), 1u);
    EXPECT_GT(played.answers[0].result, 0) << "f filled the field";
    EXPECT_EQ(Colours(played.frames[0]), (std::set<uint32_t>{kBackground, kMagenta}));
    for (const Frame& frame : played.frames) EXPECT_TRUE(SameFrame(frame, played.frames[0]));
}

TEST_F(EndToEnd, PetalsFallWhileRunning) {
    const Played played = Play("plugin fallpetal\n", 3,
                               "at 0 fallpetal i,1,1,1,1,1,1\n"
                               "at 0 fallpetal s,1,2,0,0,0\n"
                               "at 0 fallpetal f\n");
    EXPECT_FALSE(SameFrame(played.frames[1], played.frames[2]));
    EXPECT_EQ(Colours(played.frames[2]), (std::set<uint32_t>{kBackground, kMagenta}));
}

TEST_F(EndToEnd, TheSceneSeedMakesEveryRunDrawTheSameFrames) {
    const std::string petals =
        "at 0 fallpetal i,1,1,1,1,1,1\nat 0 fallpetal s,4,2,2,3,4\n"
        "at 0 fallpetal f\n";
    const Played first = Play("seed 42\nplugin fallpetal\n", 4, petals);
    const Played again = Play("seed 42\nplugin fallpetal\n", 4, petals);
    const Played other = Play("seed 43\nplugin fallpetal\n", 4, petals);
    ASSERT_EQ(first.frames.size(), 4u);
    for (size_t tick = 0; tick < first.frames.size(); ++tick) {
        EXPECT_TRUE(SameFrame(first.frames[tick], again.frames[tick])) << "tick " << tick;
    }
    EXPECT_FALSE(SameFrame(first.frames[3], other.frames[3]));
}

TEST_F(EndToEnd, SettingsReportAndPauseFlagComeBackAsAnswers) {
    const Played played = Play("plugin fallpetal\n", 2,
                               "at 0 fallpetal s,10,3,2,8,5\n"
                               "at 0 fallpetal g\n"
                               "at 1 fallpetal p\n"
                               "at 1 fallpetal g\n");
    ASSERT_EQ(played.answers.size(), 2u);
    EXPECT_EQ(played.answers[0].text, "s|10,3,2,8,5");
    EXPECT_EQ(played.answers[0].result, 0);
    EXPECT_EQ(played.answers[1].tick, 1);
    EXPECT_EQ(played.answers[1].result, 1);
}

// Petals from an image file come through AllocDIB: the key colour is transparent, the host's
// copies are given back, and the plug-in writes only inside the frame.
TEST_F(EndToEnd, FilePetalsComeThroughAllocDibWithTheirKeyColour) {
    const Played played = Play("plugin fallpetal\n", 3,
                               "at 0 fallpetal i,leaf.png,1,leaf.png,1,leaf.png,1\n"
                               "at 0 fallpetal s,1,1,0,0,0\n"
                               "at 0 fallpetal f\n");
    EXPECT_EQ(played.picturesHeld, 0u);
    EXPECT_EQ(played.errors, "");
    for (const Frame& frame : played.frames) {
        EXPECT_EQ(Colours(frame), (std::set<uint32_t>{kBackground, kYellow}));
    }
}

TEST_F(EndToEnd, AMissingPetalFileIsReportedAndDrawsNothing) {
    const Played played = Play("plugin fallpetal\n", 2,
                               "at 0 fallpetal i,gone.png,1,gone.png,1,gone.png,1\n"
                               "at 0 fallpetal s,1,1,0,0,0\n"
                               "at 0 fallpetal f\n");
    EXPECT_THAT(played.errors, ::testing::HasSubstr(dir.File("gone.png")));
    EXPECT_EQ(Colours(played.frames[1]), (std::set<uint32_t>{kBackground}));
}

TEST_F(EndToEnd, FilmSwitchedOffLeavesThePictureUntouched) {
    const Played played = Play("plugin agedfilm 0\n", 4, "at 0 agedfilm s,-1,8,6,150,300,1\n");
    for (const Frame& frame : played.frames) {
        EXPECT_EQ(Colours(frame), (std::set<uint32_t>{kBackground}));
    }
}

TEST_F(EndToEnd, FilmSwitchedOnAgesEveryFrameAnew) {
    const Played played = Play("plugin agedfilm 0\n", 4, "at 0 agedfilm s,2,8,6,150,300,1\n");
    for (const Frame& frame : played.frames) {
        EXPECT_GT(Colours(frame).size(), 8u) << "grain and flicker vary the flat picture";
    }
    EXPECT_FALSE(SameFrame(played.frames[1], played.frames[2]));
    EXPECT_FALSE(SameFrame(played.frames[2], played.frames[3]));
}

// A "paints" line repaints without a tick between, as a game does in menus: agedfilm's
// every-draw flag 0 repeats the tick's film frame, 1 makes every paint a new one. Without
// repaints the flag cannot show. No scratches, whose move after a ticked frame would differ.
TEST_F(EndToEnd, RepaintsShowTheFilmsEveryDrawFlag) {
    const std::string look = "seed 7\nat 0 agedfilm s,1,8,6,0,0,1\n";
    const Played once0 = Play("plugin agedfilm 0\n", 4, look);
    const Played once1 = Play("plugin agedfilm 1\n", 4, look);
    ASSERT_EQ(once0.frames.size(), 4u);
    EXPECT_TRUE(once0.repaints.empty());
    for (size_t t = 0; t < 4; ++t) EXPECT_TRUE(SameFrame(once0.frames[t], once1.frames[t]));

    const Played twice0 = Play("plugin agedfilm 0\n", 4, "paints 2\n" + look);
    const Played twice1 = Play("plugin agedfilm 1\n", 4, "paints 2\n" + look);
    ASSERT_EQ(twice0.repaints.size(), 4u);
    ASSERT_EQ(twice1.repaints.size(), 4u);
    for (size_t t = 0; t < 4; ++t) {
        SCOPED_TRACE(t);
        // Flag 0: the repaint after the tick is the new frame, the tick's frame repeats it.
        EXPECT_TRUE(SameFrame(twice0.repaints[t], twice0.frames[t]));
        EXPECT_TRUE(SameFrame(twice0.repaints[t], once0.frames[t]));
        // Flag 1: each paint is a new film frame.
        EXPECT_FALSE(SameFrame(twice1.repaints[t], twice1.frames[t]));
    }
}

// Pearson correlation of two frames' differences from a picture, over every byte.
double DifferenceCorrelation(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                             const std::vector<uint8_t>& base) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const double n = double(base.size());
    for (size_t i = 0; i < base.size(); ++i) {
        const double x = double(a[i]) - base[i], y = double(b[i]) - base[i];
        sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
    }
    const double cov = sxy / n - sx / n * (sy / n);
    return cov / std::sqrt((sxx / n - sx / n * (sx / n)) * (syy / n - sy / n * (sy / n)));
}

// agedfilm's subtle grain (s,0,3,0,0,0,10) over a photograph-like picture: the default
// animation keeps its pattern (correlation with the exact frame at least 0.8 on every tick),
// the smoothed encoding does not.
TEST_F(EndToEnd, TheDefaultAnimationKeepsThePatternOfSubtleGrain) {
    uint32_t state = 5;
    hosttest::WriteImage(dir.File("photo.png"), hosttest::MakeImage(320, 180, [&](int x, int y) {
                             state = state * 1664525u + 1013904223u;
                             const int v = 90 + x / 4 + y / 3 + int(state >> 28) - 8;
                             return 0xFF000000u | uint32_t(v) << 16 | uint32_t(v + 10) << 8 |
                                    uint32_t(v - 10);
                         }));
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 320 180\nbackground photo.png\nplugin agedfilm 0\nticks 4\nseed 1\n"
        "at 0 agedfilm s,0,3,0,0,0,10\n",
        dir.File("grain.scene"));
    fxhost::HostState& host = fxhost::ActiveHost();
    fxhost::Stage stage = fxhost::SetUpStage(scene, hosttest::PluginDirectory(), host);
    const Frame background = stage.background;
    std::vector<Frame> frames;
    fxhost::TimelineHooks hooks;
    hooks.onFrame = [&](int32_t, const Frame& frame) { frames.push_back(frame); };
    fxhost::PlayTimeline(scene, stage, host, hooks);
    fxhost::TearDownStage(stage, host);

    const auto lowest = [&](const fxhost::AnimationSettings& settings) {
        fxhost::WebpAnimation animation(320, 180, 10, settings);
        for (const Frame& frame : frames) animation.Add(frame);
        const std::vector<uint8_t> webp = animation.Finish();
        const WebPData data{webp.data(), webp.size()};
        WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
        double worst = 1;
        uint8_t* pixels = nullptr;
        int end = 0;
        for (size_t tick = 0; WebPAnimDecoderGetNext(decoder, &pixels, &end); ++tick) {
            const std::vector<uint8_t> shown(pixels, pixels + 320 * 180 * 4);
            worst =
                std::min(worst, DifferenceCorrelation(fxhost::ToRgba(frames[tick]).pixels, shown,
                                                      fxhost::ToRgba(background).pixels));
        }
        WebPAnimDecoderDelete(decoder);
        return worst;
    };
    fxhost::AnimationSettings smooth;
    smooth.keepGrain = false;
    smooth.quality = fxhost::AnimationSettings::kSmoothQuality;
    const double kept = lowest({});
    EXPECT_GE(kept, 0.8);
    EXPECT_LT(lowest(smooth), 0.6);
}

// Both plug-ins on one screen in the stated order: the film first, then the petals, which
// therefore keep their exact colour over the aged picture.
TEST_F(EndToEnd, BothEffectsRunInTheSceneOrder) {
    const Played played = Play("plugin agedfilm 0\nplugin fallpetal\n", 3,
                               "at 0 agedfilm s,1,8,6,0,0,1\n"
                               "at 0 fallpetal i,1,1,1,1,1,1\n"
                               "at 0 fallpetal s,1,1,0,0,0\n"
                               "at 0 fallpetal f\n"
                               "at 0 fallpetal p\n");
    const Frame& last = played.frames.back();
    EXPECT_GT(CountColour(last, kMagenta), 20u);
    EXPECT_GT(Colours(last).size(), 8u);
}

}  // namespace
