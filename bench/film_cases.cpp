#include "film_cases.h"

#include <cstring>
#include <memory>

#include "bench_host.h"
#include "film_controller.h"
#include "film_settings.h"
#include "frame.h"
#include "ghost_pass_select.h"

namespace bench {
namespace {

inline constexpr double kGhostPassLimit = 1.5;  // x memcpy of the frame, at 1920 x 1080
inline constexpr double kDrawLimit = 2.0;

std::string SizeName(FrameSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// "<kind>/<width>x<height>/L<level>/<pass>", built by appending only.
std::string CaseName(const char* kind, FrameSize size, int32_t level, const char* pass) {
    std::string name = kind;
    name += "/";
    name += SizeName(size);
    name += "/L";
    name += std::to_string(level);
    name += "/";
    name += pass;
    return name;
}

struct FilmSetup {
    FilmSetup(FrameSize size, int32_t ghostLevel, agedfilm::GhostPassRoutine pass) : frame(size) {
        benchhost::Host().screenWidth = size.width;
        benchhost::Host().screenHeight = size.height;
        agedfilm::Initialize(state, "1");  // every paint is a new film frame
        char command[64];
        FormatFilmCommand(command, WithGhostLevel(kTypicalFilm, ghostLevel));
        agedfilm::Message(state, command);
        state.ghostPass = pass;
    }
    agedfilm::FilmState state{};
    Frame frame;
};

std::function<void()> PrepareMemcpy(FrameSize size) {
    auto source = std::make_shared<Frame>(size);
    auto target = std::make_shared<Frame>(size);
    return [source, target] { std::memcpy(target->data(), source->data(), source->bytes()); };
}

std::function<void()> PrepareGhostPass(FrameSize size, int32_t level,
                                       agedfilm::GhostPassRoutine pass) {
    auto setup = std::make_shared<FilmSetup>(size, level, pass);
    return [setup] { setup->state.ghostPass(setup->state, setup->frame.data()); };
}

std::function<void()> PrepareDraw(FrameSize size, int32_t level, agedfilm::GhostPassRoutine pass) {
    auto setup = std::make_shared<FilmSetup>(size, level, pass);
    return [setup] { agedfilm::Draw(setup->state, setup->frame.data()); };
}

}  // namespace

std::vector<FilmCase> FilmCases() {
    agedfilm::GhostPassVariant variants[agedfilm::kMaxGhostPassVariants];
    const int count = agedfilm::AvailableGhostPasses(variants);
    std::vector<FilmCase> cases;
    for (const FrameSize size : kFrameSizes) {
        const std::string memcpyName = "Memcpy/" + SizeName(size);
        const bool fullHd = size.width == 1920 && size.height == 1080;
        cases.push_back({memcpyName, "", 0, [size] { return PrepareMemcpy(size); }});
        for (const int32_t level : kGhostLevels) {
            for (int v = 0; v < count; ++v) {
                const agedfilm::GhostPassVariant variant = variants[v];
                const bool vector = variant.span != nullptr;
                cases.push_back({CaseName("GhostPass", size, level, variant.name), memcpyName,
                                 fullHd && vector ? kGhostPassLimit : 0,
                                 [=] { return PrepareGhostPass(size, level, variant.pass); }});
                cases.push_back({CaseName("Draw", size, level, variant.name), memcpyName,
                                 fullHd && vector ? kDrawLimit : 0,
                                 [=] { return PrepareDraw(size, level, variant.pass); }});
            }
        }
    }
    return cases;
}

}  // namespace bench
