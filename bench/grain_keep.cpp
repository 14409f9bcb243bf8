// How much of the film's grain each way of encoding the animation keeps. Plays each scene
// through the real plug-ins, encodes its frames with each candidate and decodes them again,
// and compares every decoded frame's difference from the background with the exact frame's
// (the PNG frame's): the spread ratio (standard deviation of the decoded difference over that
// of the exact one) and the pattern correlation (Pearson, over every pixel and channel). Also
// the file's size and the encoding's wall-clock time. A measurement, not a test.
//
// usage: grain_keep PLUGIN_DIR [TICKS [PHOTO]]
//        grain_keep PLUGIN_DIR --scenes SCENE...
// The first form measures every candidate on the built-in scenes and on subtle grain over a
// photograph-like picture drawn here, and with PHOTO (a picture file) over that photograph
// too. The second plays each scene file and measures the encodings the previewer offers:
// lossy (--lossy), lossless (--lossless), the one it chooses (its default) and the draft.
#include <webp/demux.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "builtin_scenes.h"
#include "picture_scaling.h"
#include "scene.h"
#include "stage.h"
#include "timeline.h"
#include "webp_animation.h"

namespace {

using namespace fxhost;

struct Candidate {
    const char* name;
    AnimationSettings settings;
};

std::vector<Candidate> Candidates() {
    const auto lossy = [](int32_t quality, bool keepGrain) {
        AnimationSettings settings;
        settings.quality = quality;
        settings.keepGrain = keepGrain;
        return settings;
    };
    const auto lossless = [](int32_t nearLossless) {
        AnimationSettings settings;
        settings.lossless = true;
        settings.nearLossless = nearLossless;
        return settings;
    };
    return {{"q80 smoothed (--smooth)", lossy(80, false)},
            {"q100 smoothed", lossy(100, false)},
            {"q90 unsmoothed", lossy(90, true)},
            {"q95 unsmoothed", lossy(95, true)},
            {"q97 unsmoothed (default)", lossy(97, true)},
            {"q100 unsmoothed", lossy(100, true)},
            {"near-lossless 20", lossless(20)},
            {"near-lossless 40", lossless(40)},
            {"near-lossless 60", lossless(60)},
            {"near-lossless 80", lossless(80)},
            {"lossless", lossless(100)}};
}

// A photograph's texture: smooth light with fine, irregular detail at every pixel.
Frame PhotographicBackground(int32_t width, int32_t height) {
    Frame frame = FlatFrame(width, height, 0);
    uint32_t state = 12345;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the detail runs from -8 to 7.
            const int detail = int(state >> 28) - 8;
            const double light = 90 + 60 * std::sin(x * 0.011) * std::cos(y * 0.017) +
                                 25 * std::sin((x + 2 * y) * 0.05);
            // Rows are stored bottom up: at height 720, y = 0 is written to row 719.
            uint8_t* p = &frame.bgr[(size_t(height - 1 - y) * width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                // The three channels are offset by -12, 0 and 12. With light between 5 and 175 the
                // sum can fall to -15, so without the clamp below dark pixels would wrap round to
                // bright ones.
                const int value = int(light) + detail + 12 * c - 12;
                p[c] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
            }
        }
    }
    return frame;
}

struct Played {
    Frame background;
    std::vector<Frame> frames;
};

Played Play(const Scene& scene, const std::string& pluginDir, const Frame* background) {
    HostState& host = ActiveHost();
    Stage stage = SetUpStage(scene, pluginDir, host, nullptr);
    if (background) stage.background = *background;
    Played played{stage.background, {}};
    TimelineHooks hooks;
    hooks.onFrame = [&](int32_t, const Frame& frame) { played.frames.push_back(frame); };
    PlayTimeline(scene, stage, host, hooks);
    TearDownStage(stage, host);
    return played;
}

struct DecodedFrame {
    std::vector<uint8_t> rgba;
    int endMs;
};

// The decoder hands out whole canvases, RGBA by default, with the time each one ends, counted from
// the start of the animation. It reads webp in place, so the bytes must outlive it.
std::vector<DecodedFrame> DecodeFrames(const std::vector<uint8_t>& webp) {
    std::vector<DecodedFrame> frames;
    const WebPData data{webp.data(), webp.size()};
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, nullptr);
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    uint8_t* pixels = nullptr;
    int end = 0;
    while (WebPAnimDecoderGetNext(decoder, &pixels, &end)) {
        // The pixels belong to the decoder and are overwritten by the next call, so each canvas is
        // copied.
        frames.push_back({std::vector<uint8_t>(
                              pixels, pixels + size_t{info.canvas_width} * info.canvas_height * 4),
                          end});
    }
    WebPAnimDecoderDelete(decoder);
    return frames;
}

struct Kept {
    double exactSpread;    // of the exact frames' difference from the background
    double decodedSpread;  // of the decoded frames' difference
    double correlation;
};

// Each tick's exact frame against the decoded frame on show at its time.
Kept Compare(const Played& played, const std::vector<DecodedFrame>& decoded, int32_t rate) {
    // Converted to RGBA so that one index means the same pixel and channel in the background, the
    // exact frame and the decoded frame.
    const std::vector<uint8_t> background = ToRgba(played.background).pixels;
    // The sums run over all ticks together, so a brightness shift from one frame to the next
    // counts towards the spread as well as the grain within a frame.
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, n = 0;
    size_t shown = 0;
    for (size_t tick = 0; tick < played.frames.size(); ++tick) {
        // Frames are matched by time, not by index, as one decoded frame may last several ticks.
        // At rate 30 tick 1 falls at 33 ms; a frame ending at 33 is already over, so the next one
        // is taken. The last frame stays on show to the end.
        const int64_t at = int64_t(tick) * 1000 / rate;
        while (shown + 1 < decoded.size() && decoded[shown].endMs <= at) ++shown;
        const std::vector<uint8_t> exact = ToRgba(played.frames[tick]).pixels;
        const std::vector<uint8_t>& seen = decoded[shown].rgba;
        for (size_t i = 0; i < exact.size(); ++i) {
            // Alpha is no part of the picture's grain.
            if (i % 4 == 3) continue;
            const double x = double(exact[i]) - background[i];
            const double y = double(seen[i]) - background[i];
            sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y, n += 1;
        }
    }
    // Mean of the squares less the square of the mean: differences 1 and 3 give 10 / 2 - 2 * 2 =
    // 1. A constant offset from the background therefore adds nothing.
    const double vx = sxx / n - (sx / n) * (sx / n);
    const double vy = syy / n - (sy / n) * (sy / n);
    const double cov = sxy / n - (sx / n) * (sy / n);
    // If either side has no variation the correlation is undefined, and 0 is reported instead of
    // dividing by zero.
    return {std::sqrt(vx), std::sqrt(vy), vx > 0 && vy > 0 ? cov / std::sqrt(vx * vy) : 0.0};
}

struct Encoded {
    std::vector<uint8_t> bytes;
    double seconds = 0;
    bool lossless = false;  // as chosen, where the encoding was chosen
};

Encoded EncodeAll(const Played& played, int32_t rate, const AnimationSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    WebpAnimation animation(played.background.width, played.background.height, rate, settings);
    animation.SetReference(played.background);
    animation.ExpectFrames(int32_t(played.frames.size()));
    for (const Frame& frame : played.frames) animation.Add(frame);
    Encoded encoded;
    encoded.bytes = animation.Finish();
    encoded.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    encoded.lossless = animation.lossless();
    return encoded;
}

void Measure(const char* label, const Played& played, int32_t rate) {
    std::printf("\n%s (%d x %d, %zu ticks)\n", label, played.background.width,
                played.background.height, played.frames.size());
    std::printf("  %-30s %11s %8s %14s %7s %12s\n", "encoding", "size", "seconds", "spread (exact)",
                "ratio", "correlation");
    for (const Candidate& candidate : Candidates()) {
        const Encoded encoded = EncodeAll(played, rate, candidate.settings);
        const Kept kept = Compare(played, DecodeFrames(encoded.bytes), rate);
        const double ratio = kept.exactSpread > 0 ? kept.decodedSpread / kept.exactSpread : 0;
        std::printf("  %-30s %8.2f MB %8.2f %6.2f (%5.2f) %7.2f %12.2f\n", candidate.name,
                    encoded.bytes.size() / 1e6, encoded.seconds, kept.decodedSpread,
                    kept.exactSpread, ratio, kept.correlation);
    }
}

// The previewer's own choices for a scene file, one line each: the encoding, what it chose,
// size, encoding time and pattern correlation (none for the half-size draft).
void MeasureScene(const std::string& path, const std::string& plugins) {
    const Scene scene = ReadSceneFile(path);
    const Played played = Play(scene, plugins, nullptr);
    const int32_t rate = scene.rate * scene.paints;
    std::printf("\n%s (%d x %d, %zu frames)\n", path.c_str(), scene.width, scene.height,
                played.frames.size());
    std::printf("  %-12s %-9s %10s %8s %12s\n", "encoding", "as", "size", "seconds", "correlation");
    AnimationSettings lossy, lossless, chosen, draft;
    lossless.lossless = true;
    chosen.chooseEncoding = draft.chooseEncoding = true;
    draft.draft = true;
    draft.keepGrain = false;
    draft.quality = AnimationSettings::kSmoothQuality;
    const struct {
        const char* name;
        AnimationSettings settings;
    } choices[] = {
        {"--lossy", lossy}, {"--lossless", lossless}, {"default", chosen}, {"--draft", draft}};
    for (const auto& choice : choices) {
        const Encoded encoded = EncodeAll(played, rate, choice.settings);
        const char* as = encoded.lossless ? "lossless" : "lossy";
        char correlation[16] = "-";
        if (!choice.settings.draft) {
            std::snprintf(correlation, sizeof correlation, "%.2f",
                          Compare(played, DecodeFrames(encoded.bytes), rate).correlation);
        }
        std::printf("  %-12s %-9s %7.2f MB %8.2f %12s\n", choice.name, as,
                    encoded.bytes.size() / 1e6, encoded.seconds, correlation);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: grain_keep PLUGIN_DIR [TICKS [PHOTO]]\n"
                     "       grain_keep PLUGIN_DIR --scenes SCENE...\n");
        return 2;
    }
    const std::string plugins = argv[1];
    if (argc > 2 && std::string(argv[2]) == "--scenes") {
        for (int i = 3; i < argc; ++i) MeasureScene(argv[i], plugins);
        return 0;
    }
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 30;
    for (const char* name : {"fallpetal", "agedfilm"}) {
        const Scene scene =
            ParseScene(FindBuiltinScene(name)->text, std::string("builtin:") + name);
        Measure((std::string("built-in scene ") + name).c_str(), Play(scene, plugins, nullptr),
                scene.rate);
    }
    const std::string subtle = "screen 1280 720\nplugin agedfilm 0\nseed 1\nticks " +
                               std::to_string(ticks) + "\nat 0 agedfilm s,0,3,0,0,0,10\n";
    const Frame photo = PhotographicBackground(1280, 720);
    Measure("photographic background, subtle grain s,0,3,0,0,0,10",
            Play(ParseScene(subtle, "subtle.scene"), plugins, &photo), 30);
    const std::string none = "screen 1280 720\nplugin agedfilm 0\nseed 1\nticks " +
                             std::to_string(ticks) + "\nat 0 agedfilm s,0,0,0,0,0,10\n";
    Measure("the same without grain (s,0,0,0,0,0,10): what the encoding alone adds",
            Play(ParseScene(none, "none.scene"), plugins, &photo), 30);
    if (argc > 3) {
        const std::string real = "screen 1280 720\nbackground fill " + std::string(argv[3]) + "\n" +
                                 subtle.substr(subtle.find("plugin"));
        Measure("the photograph, subtle grain s,0,3,0,0,0,10",
                Play(ParseScene(real, "photo.scene"), plugins, nullptr), 30);
    }
    return 0;
}
