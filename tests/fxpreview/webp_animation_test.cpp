// The threaded animation encoder: the same bytes whatever the number of threads, and an
// animation that decodes back to the frames it was given, at the right times.
#include "webp_animation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using fxhost::AnimationSettings;
using fxhost::Frame;
using fxhost::ProjectedBytes;
using fxhost::RgbaImage;
using fxhost::WebpAnimation;

struct DecodedFrame {
    std::vector<uint8_t> rgba;
    int endMs = 0;  // when the frame stops being shown
};

struct Decoded {
    int width = 0;
    int height = 0;
    uint32_t storedFrames = 0;
    std::vector<DecodedFrame> frames;
};

// Decodes the animation through libwebp's demuxer; no frames when it is invalid.
Decoded Decode(const std::vector<uint8_t>& webp) {
    Decoded decoded;
    const WebPData data{webp.data(), webp.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return decoded;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    decoded.width = static_cast<int>(info.canvas_width);
    decoded.height = static_cast<int>(info.canvas_height);
    decoded.storedFrames = info.frame_count;
    const size_t bytes = size_t{info.canvas_width} * info.canvas_height * 4;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &timestamp)) break;
        decoded.frames.push_back({std::vector<uint8_t>(pixels, pixels + bytes), timestamp});
    }
    WebPAnimDecoderDelete(decoder);
    return decoded;
}

// Frames of a small odd-sized screen: a smooth gradient with a square that slides and a pixel
// that flips, and a pause of three identical frames in the middle, so that every kind of
// frame occurs (the first, changes, no change).
std::vector<Frame> TestFrames(int32_t width, int32_t height, int count) {
    Frame frame{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &frame.bgr[(size_t(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(6 * x), p[1] = static_cast<uint8_t>(10 * y), p[2] = 128;
        }
    }
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        const bool paused = i >= 4 && i < 7;
        for (int32_t y = 0; !paused && y < 6; ++y) {
            for (int32_t x = 0; x < 6; ++x) {
                uint8_t* p =
                    &frame.bgr[((size_t(y + i) * width + x + 2 * i) * 3) % frame.bgr.size()];
                p[0] = 255, p[1] = 0, p[2] = static_cast<uint8_t>(20 * i);
            }
        }
        if (!paused) frame.bgr[size_t(i) * 97 % frame.bgr.size()] ^= 0x55;
        frames.push_back(frame);
    }
    return frames;
}

std::vector<uint8_t> Encode(const std::vector<Frame>& frames, int32_t rate,
                            const AnimationSettings& settings) {
    WebpAnimation animation(frames.front().width, frames.front().height, rate, settings);
    for (const Frame& frame : frames) EXPECT_TRUE(animation.Add(frame));
    return animation.Finish();
}

AnimationSettings WithThreads(AnimationSettings settings, int32_t threads) {
    settings.threads = threads;
    return settings;
}

double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

struct Setting {
    const char* name;
    AnimationSettings settings;
};

class EverySetting : public ::testing::TestWithParam<Setting> {};

TEST_P(EverySetting, GivesTheSameBytesWhateverTheThreadCount) {
    const std::vector<Frame> frames = TestFrames(37, 23, 12);
    const std::vector<uint8_t> single = Encode(frames, 10, WithThreads(GetParam().settings, 1));
    ASSERT_FALSE(single.empty());
    for (const int32_t threads : {2, 3, 8}) {
        EXPECT_EQ(Encode(frames, 10, WithThreads(GetParam().settings, threads)), single)
            << threads << " threads";
    }
}

TEST_P(EverySetting, DecodesToEveryTickAtItsTime) {
    const std::vector<Frame> frames = TestFrames(37, 23, 12);
    const Decoded decoded = Decode(Encode(frames, 10, WithThreads(GetParam().settings, 4)));
    const bool draft = GetParam().settings.draft;
    EXPECT_EQ(decoded.width, draft ? 19 : 37);
    EXPECT_EQ(decoded.height, draft ? 12 : 23);
    // The three paused ticks lengthen the frame before them.
    EXPECT_EQ(decoded.storedFrames, 9u);
    ASSERT_EQ(decoded.frames.size(), 9u);
    EXPECT_EQ(decoded.frames[3].endMs, 700);
    EXPECT_EQ(decoded.frames.back().endMs, 1200);
    if (draft) return;
    const std::vector<int> ticks = {0, 1, 2, 3, 7, 8, 9, 10, 11};
    for (size_t i = 0; i < ticks.size(); ++i) {
        const std::vector<uint8_t> expected = fxhost::ToRgba(frames[size_t(ticks[i])]).pixels;
        const double difference = MeanDifference(decoded.frames[i].rgba, expected);
        if (GetParam().settings.lossless) {
            EXPECT_EQ(difference, 0) << "tick " << ticks[i];
            continue;
        }
        EXPECT_LT(difference, GetParam().settings.quality >= 50 ? 8 : 12)
            << "tick " << ticks[i] << ": lossy, but near";
        if (i == 0) continue;
        const auto earlier = fxhost::ToRgba(frames[size_t(ticks[i - 1])]).pixels;
        EXPECT_LT(difference, MeanDifference(decoded.frames[i].rgba, earlier))
            << "tick " << ticks[i] << " is nearer to its own frame than to the one before";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, EverySetting,
                         ::testing::Values(Setting{"Default", {}},
                                           Setting{"Lossless", {80, true, false, 0}},
                                           Setting{"Quality5", {5, false, false, 0}},
                                           Setting{"Draft", {80, false, true, 0}},
                                           Setting{"DraftLossless", {80, true, true, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(WebpAnimation, HigherQualityKeepsFineDetailCloser) {
    const std::vector<Frame> frames = TestFrames(37, 23, 2);
    const auto error = [&](int32_t quality) {
        const Decoded decoded = Decode(Encode(frames, 10, {quality, false, false, 1}));
        return MeanDifference(decoded.frames.at(0).rgba, fxhost::ToRgba(frames[0]).pixels);
    };
    EXPECT_LT(error(95), error(10));
}

// A picture that never changes stays an animation of the scene's length; a frame longer than
// a WebP frame can last (about 4.6 hours) is shown in several frames of the same picture.
TEST(WebpAnimation, AStillSceneKeepsItsLength) {
    for (const int ticks : {1, 3, 40000}) {
        const Frame still{2, 2, std::vector<uint8_t>(12, 7)};
        WebpAnimation animation(2, 2, 1, {80, true, false, 1});
        for (int i = 0; i < ticks; ++i) ASSERT_TRUE(animation.Add(still));
        const Decoded decoded = Decode(animation.Finish());
        ASSERT_GE(decoded.frames.size(), ticks < 40000 ? 2u : 4u) << ticks << " ticks";
        EXPECT_EQ(decoded.frames.back().endMs, ticks * 1000) << ticks << " ticks";
        for (const DecodedFrame& frame : decoded.frames) {
            EXPECT_EQ(frame.rgba, fxhost::ToRgba(still).pixels);
        }
    }
}

// Each frame ends at its tick's time rounded down, counted from the start, so that rounding
// never adds up: at rates that do not divide 1000 (30 fps is 33.3 ms a tick) the animation
// still lasts exactly ticks / rate seconds.
TEST(WebpAnimation, FrameTimesDoNotDriftAtAnyRate) {
    const struct {
        int32_t rate;
        int ticks;
    } cases[] = {{30, 300}, {7, 50}, {24, 96}, {60, 121}, {3, 10}, {100, 100}, {1, 3}};
    for (const auto& c : cases) {
        WebpAnimation animation(2, 2, c.rate, {80, true, false, 1});
        for (int i = 0; i < c.ticks; ++i) {  // every tick differs from the one before
            const uint8_t shade =
                static_cast<uint8_t>(i % 2 == 0 ? i / 2 % 128 : 255 - i / 2 % 128);
            ASSERT_TRUE(animation.Add(Frame{2, 2, std::vector<uint8_t>(12, shade)}));
        }
        const Decoded decoded = Decode(animation.Finish());
        ASSERT_EQ(decoded.frames.size(), size_t(c.ticks)) << c.rate << " fps";
        for (int i = 0; i < c.ticks; ++i) {
            ASSERT_EQ(decoded.frames[size_t(i)].endMs, int64_t{i + 1} * 1000 / c.rate)
                << c.rate << " fps, tick " << i;
        }
        EXPECT_EQ(decoded.frames.back().endMs, c.ticks * 1000 / c.rate) << c.rate << " fps";
    }
}

TEST(WebpAnimation, RefusesAFrameOfAnotherSize) {
    WebpAnimation animation(4, 4, 10);
    EXPECT_FALSE(animation.Add(Frame{4, 2, std::vector<uint8_t>(24)}));
    EXPECT_TRUE(animation.Finish().empty());
}

// Twelve frames over a background: a square sliding across it. Drawn: flat colour, as drawn
// art is; photographic: fine irregular detail at every pixel over smooth light.
std::vector<Frame> SlidingSquare(const Frame& background, int count) {
    std::vector<Frame> frames;
    for (int i = 0; i < count; ++i) {
        Frame frame = background;
        for (int32_t y = 10; y < 26; ++y) {
            for (int32_t x = 3 * i; x < 3 * i + 16 && x < frame.width; ++x) {
                uint8_t* p = &frame.bgr[(size_t(y) * frame.width + x) * 3];
                p[0] = 40, p[1] = 200, p[2] = 250;
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

Frame DrawnBackground(int32_t width, int32_t height) {
    Frame frame{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    for (size_t p = 0; p < frame.bgr.size(); p += 3) {
        const bool sky = p / 3 / size_t(width) < size_t(height) / 2;
        frame.bgr[p] = sky ? 230 : 60, frame.bgr[p + 1] = sky ? 180 : 140, frame.bgr[p + 2] = 90;
    }
    return frame;
}

Frame PhotographicBackground(int32_t width, int32_t height) {
    Frame frame{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int light = 100 + int(50 * std::sin(x * 0.05) * std::cos(y * 0.07));
            for (int c = 0; c < 3; ++c) {
                frame.bgr[(size_t(y) * width + x) * 3 + size_t(c)] =
                    static_cast<uint8_t>(light + int(state >> 27) - 16 + 10 * c);
            }
        }
    }
    return frame;
}

// A run that chooses its encoding: its file, and what the trial measured.
struct ChosenRun {
    std::vector<uint8_t> file;
    bool lossless = false;
    fxhost::TrialOutcome outcome;
};

ChosenRun EncodeChoosing(const Frame& background, const std::vector<Frame>& frames,
                         int32_t threads) {
    AnimationSettings settings;
    settings.chooseEncoding = true;
    settings.threads = threads;
    WebpAnimation animation(background.width, background.height, 10, settings);
    animation.SetReference(background);
    for (const Frame& frame : frames) EXPECT_TRUE(animation.Add(frame));
    ChosenRun run;
    run.file = animation.Finish();
    run.lossless = animation.lossless();
    EXPECT_TRUE(animation.chosen());
    if (animation.trial()) run.outcome = *animation.trial();
    EXPECT_NE(animation.trial(), nullptr);
    return run;
}

AnimationSettings Forced(bool lossless) {
    AnimationSettings settings;
    settings.lossless = lossless;
    return settings;
}

// Drawn art is smaller lossless, a photograph lossy; either way the file is byte for byte the
// one the forced encoding writes (the trial's frames are the animation's), whatever the
// threads, and for runs shorter than the trial too.
TEST(EncodingChoice, DrawnArtIsLosslessAndAPhotographLossy) {
    const struct {
        const char* scene;
        Frame background;
        bool lossless;
    } cases[] = {{"drawn", DrawnBackground(96, 64), true},
                 {"photographic", PhotographicBackground(96, 64), false}};
    for (const auto& c : cases) {
        for (const int count : {12, 3}) {
            const std::vector<Frame> frames = SlidingSquare(c.background, count);
            const ChosenRun run = EncodeChoosing(c.background, frames, 3);
            EXPECT_EQ(run.lossless, c.lossless) << c.scene << ", " << count << " frames";
            EXPECT_EQ(run.outcome.choseLossless, c.lossless) << c.scene;
            EXPECT_GE(run.outcome.lossy.correlation, fxhost::kKeepsPattern) << c.scene;
            EXPECT_DOUBLE_EQ(run.outcome.lossless.correlation, 1.0) << c.scene;
            EXPECT_EQ(ProjectedBytes(run.outcome.lossless, count) <
                          ProjectedBytes(run.outcome.lossy, count),
                      c.lossless)
                << c.scene;
            EXPECT_EQ(run.file, Encode(frames, 10, Forced(c.lossless)))
                << c.scene << ", " << count << " frames";
            EXPECT_EQ(EncodeChoosing(c.background, frames, 1).file, run.file) << c.scene;
        }
    }
}

// The sizes a run estimates its files from (Settle, then encodedSizes) are those of the
// encoding chosen, as the forced encoding gives them, never both encodings': after a whole
// trial, and after fewer frames than a trial, on which Settle then decides. The run then goes
// on to the forced encoding's file.
TEST(EncodingChoice, TheSizesSettledAreThoseOfTheChosenEncoding) {
    const Frame background = DrawnBackground(96, 64);
    const std::vector<Frame> frames = SlidingSquare(background, 12);
    for (const int settleAfter : {3, int(fxhost::kTrialFrames)}) {
        AnimationSettings settings;
        settings.chooseEncoding = true;
        settings.threads = 3;
        WebpAnimation chosen(96, 64, 10, settings);
        chosen.SetReference(background);
        WebpAnimation forced(96, 64, 10, WithThreads(Forced(true), 3));
        for (int i = 0; i < settleAfter; ++i) {
            ASSERT_TRUE(chosen.Add(frames[size_t(i)]));
            ASSERT_TRUE(forced.Add(frames[size_t(i)]));
        }
        ASSERT_TRUE(chosen.Settle());
        ASSERT_TRUE(forced.Settle());
        ASSERT_NE(chosen.trial(), nullptr) << settleAfter << " frames";
        EXPECT_TRUE(chosen.lossless()) << settleAfter << " frames";
        const WebpAnimation::EncodedSizes seen = chosen.encodedSizes();
        EXPECT_EQ(seen.frames, settleAfter);
        EXPECT_GT(seen.firstBytes, 0u);
        EXPECT_EQ(seen.firstBytes, forced.encodedSizes().firstBytes) << settleAfter << " frames";
        EXPECT_EQ(seen.laterBytes, forced.encodedSizes().laterBytes) << settleAfter << " frames";
        for (size_t i = size_t(settleAfter); i < frames.size(); ++i) {
            ASSERT_TRUE(chosen.Add(frames[i]));
            ASSERT_TRUE(forced.Add(frames[i]));
        }
        EXPECT_EQ(chosen.Finish(), forced.Finish()) << settleAfter << " frames";
    }
}

// Grain that lossy encoding at a low quality washes out: the trial sees the pattern lost and
// keeps it lossless although lossy is smaller.
TEST(EncodingChoice, LosslessWhereLossyLosesThePattern) {
    const Frame background = DrawnBackground(64, 48);
    std::vector<Frame> frames;
    uint32_t state = 7;
    for (int i = 0; i < 6; ++i) {
        Frame frame = background;
        for (uint8_t& value : frame.bgr) {
            state = state * 1664525u + 1013904223u;
            value = static_cast<uint8_t>(value + int(state >> 29) - 4);
        }
        frames.push_back(frame);
    }
    AnimationSettings settings;
    settings.chooseEncoding = true;
    settings.quality = 5;
    WebpAnimation animation(64, 48, 10, settings);
    animation.SetReference(background);
    for (const Frame& frame : frames) ASSERT_TRUE(animation.Add(frame));
    ASSERT_FALSE(animation.Finish().empty());
    ASSERT_NE(animation.trial(), nullptr);
    EXPECT_LT(animation.trial()->lossy.correlation, fxhost::kKeepsPattern);
    EXPECT_LT(ProjectedBytes(animation.trial()->lossy, 6),
              ProjectedBytes(animation.trial()->lossless, 6));
    EXPECT_TRUE(animation.lossless());
}

// A run stopped while its first frames are still being encoded both ways (an interrupt, a
// failed tick) drops the animation with the trial's jobs under way: they end before what
// they fill goes.
TEST(EncodingChoice, AnAnimationDroppedDuringItsTrialStopsItsJobsFirst) {
    const Frame background = PhotographicBackground(640, 360);
    const std::vector<Frame> frames = SlidingSquare(background, 5);
    for (int round = 0; round < 4; ++round) {
        AnimationSettings settings;
        settings.chooseEncoding = true;
        settings.threads = 4;
        auto animation = std::make_unique<WebpAnimation>(640, 360, 30, settings);
        animation->SetReference(background);
        for (int i = 0; i <= round; ++i) ASSERT_TRUE(animation->Add(frames[size_t(i)]));
        EXPECT_EQ(animation->trial(), nullptr) << "still choosing after " << round + 1;
        animation.reset();
    }
}

TEST(EncodingChoice, TheSmallerOfThoseThatKeepThePattern) {
    using fxhost::TrialMeasure;
    // A trial's first frame and 7 later ones (of 70 bytes together), for runs of 8 frames.
    const auto trial = [](uint64_t first, double correlation) {
        return TrialMeasure{first, 70, 7, correlation};
    };
    const struct {
        TrialMeasure lossy, lossless;
        bool keepPattern;
        bool choosesLossless;
    } cases[] = {
        {trial(100, 0.95), trial(200, 1.0), true, false},  // both keep it: the smaller
        {trial(200, 0.95), trial(100, 1.0), true, true},
        {trial(100, 0.80), trial(200, 1.0), true, false},  // 0.8 keeps it
        {trial(100, 0.79), trial(200, 1.0), true, true},   // lossy loses it
        {trial(100, 1.0), trial(100, 1.0), true, true},    // a tie: exact frames
        {trial(100, 0.5), trial(200, 0.5), true, false},   // neither keeps it: the smaller
        {trial(100, 0.3), trial(200, 1.0), false, false},  // a draft: the smaller
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fxhost::ChoosesLossless(c.lossy, c.lossless, 8, c.keepPattern), c.choosesLossless)
            << c.lossy.firstBytes << " at " << c.lossy.correlation << " against "
            << c.lossless.firstBytes << " at " << c.lossless.correlation;
    }
    // A run is mostly its later frames: a larger first frame is made up by smaller changes.
    const TrialMeasure lossy{100, 70, 7, 0.95};
    const TrialMeasure lossless{300, 35, 7, 1.0};
    EXPECT_EQ(fxhost::ProjectedBytes(lossless, 150), 300u + 5u * 149);
    EXPECT_EQ(fxhost::ProjectedBytes(lossy, 150), 100u + 10u * 149);
    EXPECT_FALSE(fxhost::ChoosesLossless(lossy, lossless, 8));
    EXPECT_TRUE(fxhost::ChoosesLossless(lossy, lossless, 150));
    EXPECT_EQ(fxhost::ProjectedBytes(TrialMeasure{42, 0, 0, 1.0}, 150), 42u);
}

TEST(EncodingThreads, AsRequestedWithinTheMemoryForFramesInFlight) {
    EXPECT_EQ(fxhost::EncodingThreads(3, 640, 480), 3);
    EXPECT_EQ(fxhost::EncodingThreads(64, 1920, 1080), 21);  // 1 GiB / (24 bytes x 2 Mpixels)
    EXPECT_EQ(fxhost::EncodingThreads(8, 3840, 2160), 5);
    EXPECT_EQ(fxhost::EncodingThreads(8, 8192, 8192), 1);
    EXPECT_GE(fxhost::EncodingThreads(0, 64, 64), 1);
}

}  // namespace
