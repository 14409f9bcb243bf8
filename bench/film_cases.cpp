#include "film_cases.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "bench_host.h"
#include "film_controller.h"
#include "film_settings.h"
#include "frame.h"
#include "ghost_pass_select.h"
#include "memory_stream.h"
#include "plugin_library.h"

namespace bench {
namespace {

// Targets at 1920 x 1080, on the pass Initialize picks, x memcpy of the frame; the ghost pass
// target holds for the SSE2 pass too (processors without AVX2, and the WebAssembly build).
inline constexpr double kGhostPassLimit = 1.3;
inline constexpr double kDrawLimit = 1.5;
// Goal at 7680 x 4320 for the Draw with the pass Initialize picks: this share of the memory
// stream, the frame being too large to stay in a cache between paints.
inline constexpr double kStreamGoal = 0.8;
// Further sizes, for the scaling table: the Draw with the pass Initialize picks, at level 3,
// and the SSE2 pass alone at levels 3 and 8, so that its cost per byte shows at every cache
// level from the L2 up to memory.
inline constexpr FrameSize kScalingSizes[] = {{640, 360}, {2560, 1440}, {7680, 4320}};
inline constexpr int32_t kScalingLevel = 3;
inline constexpr int32_t kSse2ScalingLevels[] = {3, 8};

// Three bytes a pixel, counted once as read and once as written: 1920 x 1080 gives 12,441,600
// bytes.
double FrameMovedBytes(FrameSize size) {
    return 2.0 * 3.0 * size.width * size.height;
}

std::string SizeName(FrameSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// "<kind>/<width>x<height>/L<level>[/<pass>]", built by appending only.
std::string CaseName(const char* kind, FrameSize size, int32_t level, const char* pass) {
    std::string name = kind;
    name += "/";
    name += SizeName(size);
    name += "/L";
    name += std::to_string(level);
    // With a pass the name reads like "Draw/1920x1080/L3/sse2"; a null pass ends it after the
    // level, as in "PluginDraw/1920x1080/L3".
    if (pass != nullptr) {
        name += "/";
        name += pass;
    }
    return name;
}

// Gives the linked-in state and the plug-in binary the same command, so that their Draws compare
// under equal settings. The text lives in this function's buffer, so send must be done with the
// pointer when it returns.
void SendFilmCommand(int32_t level, const std::function<void(char*)>& send) {
    char command[64];
    FormatFilmCommand(command, WithGhostLevel(kTypicalFilm, level));
    send(command);
}

// Film state and frame of one case. The closures hold it by shared_ptr, so the state carries on
// from one timed paint to the next and is not set up again inside the timing.
struct FilmSetup {
    FilmSetup(FrameSize size, int32_t ghostLevel, agedfilm::GhostPassRoutine pass,
              std::shared_ptr<Frame> onFrame)
        : frame(std::move(onFrame)) {
        benchhost::Host().screenWidth = size.width;
        benchhost::Host().screenHeight = size.height;
        agedfilm::Initialize(state, "1");  // every paint is a new film frame
        SendFilmCommand(ghostLevel, [this](char* command) { agedfilm::Message(state, command); });
        // Must come after Initialize, which picks a pass of its own; set earlier, the case would
        // time that pass under another variant's name.
        state.ghostPass = pass;
    }
    agedfilm::FilmState state{};
    std::shared_ptr<Frame> frame;
};

// One frame made on first use and kept, so that two cases can paint the same one.
struct SharedFrame {
    explicit SharedFrame(FrameSize frameSize) : size(frameSize) {}
    // Creating the frame here and not in the constructor means that a case left out by a filter
    // costs no frame memory.
    std::shared_ptr<Frame> Get() {
        if (!frame) frame = std::make_shared<Frame>(size);
        return frame;
    }
    FrameSize size;
    std::shared_ptr<Frame> frame;
};

// Both frames are allocated before timing starts, so a run is the copy alone.
std::function<void()> PrepareMemcpy(FrameSize size) {
    auto source = std::make_shared<Frame>(size);
    auto target = std::make_shared<Frame>(size);
    return [source, target] { std::memcpy(target->data(), source->data(), source->bytes()); };
}

std::function<void()> PrepareGhostPass(FrameSize size, int32_t level,
                                       agedfilm::GhostPassRoutine pass, size_t misalignment = 0) {
    auto frame = std::make_shared<Frame>(size, misalignment);
    auto setup = std::make_shared<FilmSetup>(size, level, pass, std::move(frame));
    return [setup] { setup->state.ghostPass(setup->state, setup->frame->data()); };
}

std::function<void()> PrepareDraw(FrameSize size, int32_t level, agedfilm::GhostPassRoutine pass,
                                  std::shared_ptr<Frame> frame) {
    auto setup = std::make_shared<FilmSetup>(size, level, pass, std::move(frame));
    return [setup] { agedfilm::Draw(setup->state, setup->frame->data()); };
}

// The plug-in binary, loaded once: its state is one static record, so a case that finds it
// set up for another size or level sets it up again before painting (Initialize and "s" take
// microseconds, once per sample of many paints).
struct FilmPlugin {
    PluginLibrary library;
    bool loaded = false;
    // No case has size 0 x 0, so the first SetUpPlugin always does the full setup.
    FrameSize size{0, 0};
    int32_t level = 0;
};

FilmPlugin& Plugin() {
    static FilmPlugin plugin;
    // The initialiser of this static runs once, on the first call, so the library is loaded once
    // and a missing binary is reported once. A library lacking one of the four entry points counts
    // as not loaded.
    static const bool tried = [] {
        plugin.loaded = plugin.library.Load("agedfilm") && plugin.library.initialize &&
                        plugin.library.timer && plugin.library.draw && plugin.library.message;
        if (!plugin.loaded) std::printf("agedfilm plug-in binary not found: its cases left out\n");
        return true;
    }();
    (void)tried;
    return plugin;
}

void SetUpPlugin(FilmPlugin& plugin, FrameSize size, int32_t level) {
    // Size and level together identify the setup; when both match, the call costs a few
    // comparisons and leaves the binary's running state alone.
    if (plugin.size.width == size.width && plugin.size.height == size.height &&
        plugin.level == level) {
        return;
    }
    benchhost::Host().screenWidth = size.width;
    benchhost::Host().screenHeight = size.height;
    plugin.library.initialize("1");
    SendFilmCommand(
        level, [&plugin](char* command) { plugin.library.message(command, nullptr, nullptr); });
    plugin.size = size;
    plugin.level = level;
}

std::function<void()> PreparePluginDraw(FrameSize size, int32_t level,
                                        std::shared_ptr<Frame> frame) {
    FilmPlugin& plugin = Plugin();
    SetUpPlugin(plugin, size, level);
    const DrawRect screen{0, 0, size.width, size.height};
    // The setup is checked on each run as well as above, because cases are sampled in turn and
    // another plug-in case may have changed the binary's one state since. Capturing the plug-in by
    // reference is fine, as it is a static that outlives the closure.
    return [&plugin, size, level, frame, screen] {
        SetUpPlugin(plugin, size, level);
        plugin.library.draw(frame->data(), &screen);
    };
}

}  // namespace

// Uses the same buffer size as FilmCases, so the result equals the name of the listed stream case
// and can be used to look it up.
std::string StreamCase() {
    return StreamCaseName(StreamBufferBytes(LastLevelCache()));
}

std::string CachedStreamCase() {
    return StreamCaseName(CachedStreamBufferBytes(LastLevelCache()));
}

const char* PickedGhostPassName() {
    agedfilm::GhostPassVariant variants[agedfilm::kMaxGhostPassVariants];
    const int count = agedfilm::AvailableGhostPasses(variants);
    const agedfilm::GhostPassRoutine picked = agedfilm::SelectGhostPass();
    // The pass is identified by comparing function pointers; one that is not among the listed
    // variants yields "unknown".
    for (int v = 0; v < count; ++v) {
        if (variants[v].pass == picked) return variants[v].name;
    }
    return "unknown";
}

std::vector<FilmCase> FilmCases() {
    agedfilm::GhostPassVariant variants[agedfilm::kMaxGhostPassVariants];
    const int count = agedfilm::AvailableGhostPasses(variants);
    const agedfilm::GhostPassRoutine picked = agedfilm::SelectGhostPass();
    const bool withPlugin = Plugin().loaded;
    std::vector<FilmCase> cases;
    for (const size_t streamBytes :
         {StreamBufferBytes(LastLevelCache()), CachedStreamBufferBytes(LastLevelCache())}) {
        cases.push_back({StreamCaseName(streamBytes), "", 0,
                         [streamBytes] {
                             auto stream = std::make_shared<MemoryStream>(streamBytes);
                             return std::function<void()>([stream] { stream->Pass(); });
                         },
                         ""});
    }
    for (const FrameSize size : kFrameSizes) {
        const std::string memcpyName = "Memcpy/" + SizeName(size);
        const bool fullHd = size.width == 1920 && size.height == 1080;
        cases.push_back({memcpyName, "", 0, [size] { return PrepareMemcpy(size); }, ""});
        for (const int32_t level : kGhostLevels) {
            auto shared = std::make_shared<SharedFrame>(size);
            std::string pickedDraw;
            for (int v = 0; v < count; ++v) {
                const agedfilm::GhostPassVariant variant = variants[v];
                const bool isPicked = variant.pass == picked;
                const std::string drawName = CaseName("Draw", size, level, variant.name);
                const std::string passName = CaseName("GhostPass", size, level, variant.name);
                if (isPicked) pickedDraw = drawName;
                const bool hasPassTarget = isPicked || std::strcmp(variant.name, "sse2") == 0;
                cases.push_back({passName, memcpyName,
                                 fullHd && hasPassTarget ? kGhostPassLimit : 0,
                                 [=] { return PrepareGhostPass(size, level, variant.pass); }, ""});
                // What a frame 16 bytes past a cache line costs, as a heap block can start.
                if (fullHd && isPicked && level == 3) {
                    cases.push_back(
                        {passName + "/offset16", memcpyName, 0,
                         [=] { return PrepareGhostPass(size, level, variant.pass, 16); },
                         passName});
                }
                cases.push_back({drawName, memcpyName, fullHd && isPicked ? kDrawLimit : 0,
                                 [=] {
                                     auto frame =
                                         isPicked ? shared->Get() : std::make_shared<Frame>(size);
                                     return PrepareDraw(size, level, variant.pass, frame);
                                 },
                                 "", FrameMovedBytes(size)});
            }
            if (!withPlugin) continue;
            cases.push_back({CaseName("PluginDraw", size, level, nullptr), memcpyName,
                             fullHd ? kDrawLimit : 0,
                             [=] { return PreparePluginDraw(size, level, shared->Get()); },
                             pickedDraw, FrameMovedBytes(size)});
        }
    }
    for (const FrameSize size : kScalingSizes) {
        const std::string memcpyName = "Memcpy/" + SizeName(size);
        cases.push_back({memcpyName, "", 0, [size] { return PrepareMemcpy(size); }, ""});
        cases.push_back(
            {CaseName("Draw", size, kScalingLevel, PickedGhostPassName()), memcpyName, 0,
             [size, picked] {
                 return PrepareDraw(size, kScalingLevel, picked, std::make_shared<Frame>(size));
             },
             "", FrameMovedBytes(size),
             FrameComesFromMemory(FrameMovedBytes(size) / 2, LastLevelCache()) ? kStreamGoal : 0});
        for (int v = 0; v < count; ++v) {
            if (std::strcmp(variants[v].name, "sse2") != 0) continue;
            const agedfilm::GhostPassRoutine pass = variants[v].pass;
            for (const int32_t level : kSse2ScalingLevels) {
                cases.push_back({CaseName("GhostPass", size, level, "sse2"), memcpyName, 0,
                                 [=] { return PrepareGhostPass(size, level, pass); }, ""});
            }
        }
    }
    return cases;
}

}  // namespace bench
