// A paint of state alone against the whole paint: two records driven in lockstep by the same
// ticks and commands, one painted, one advanced, compared field by field after every paint.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fake_host.h"
#include "film_controller.h"
#include "film_fixture.h"

namespace {

using agedfilm::FilmState;
using fakehost::Host;

// The first field in which the records differ, "" when every carried field agrees. The
// vector passes' grain layouts are left out: each paint lays them out afresh before reading
// them, and a paint of state alone has no pass to read them.
template <typename T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::string FirstDifference(const FilmState& a, const FilmState& b) {
    struct Field {
        const char* name;
        bool same;
    };
    const Field fields[] = {
        {"services", Same(a.services, b.services)},
        {"screenWidth", a.screenWidth == b.screenWidth},
        {"screenHeight", a.screenHeight == b.screenHeight},
        {"edgeCountX", a.edgeCountX == b.edgeCountX},
        {"edgeCountY", a.edgeCountY == b.edgeCountY},
        {"rowStride", a.rowStride == b.rowStride},
        {"dustSprite", a.dustSprite == b.dustSprite},
        {"dustHalfWidth", a.dustHalfWidth == b.dustHalfWidth},
        {"dustHalfHeight", a.dustHalfHeight == b.dustHalfHeight},
        {"dustCells", a.dustCells == b.dustCells},
        {"randomState", a.randomState == b.randomState},
        {"replayPoint", a.replayPoint == b.replayPoint},
        {"everyDraw", a.everyDraw == b.everyDraw},
        {"ticks", a.ticks == b.ticks},
        {"grain", Same(a.grain, b.grain)},
        {"frameGrain", Same(a.frameGrain, b.frameGrain)},
        {"flicker", Same(a.flicker, b.flicker)},
        {"frameCount", a.frameCount == b.frameCount},
        {"scratches", Same(a.scratches, b.scratches)},
        {"scratchTarget", a.scratchTarget == b.scratchTarget},
        {"dustCounts", Same(a.dustCounts, b.dustCounts)},
        {"scratchCounts", Same(a.scratchCounts, b.scratchCounts)},
        {"edges", Same(a.edges, b.edges)},
        {"tones", Same(a.tones, b.tones)},
        {"ghostLevel", a.ghostLevel == b.ghostLevel},
        {"ghostPass", a.ghostPass == b.ghostPass},
    };
    for (const Field& field : fields) {
        if (!field.same) return field.name;
    }
    return "";
}

// A random look: ghost levels from off to past the screen, grain, flicker, rates from none to
// past the table's range, and the dust sprite declared or not.
std::string RandomLook(std::mt19937& random) {
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const int32_t ghost = pick(0, 3) == 0 ? -1 : pick(0, 40);
    return "s," + std::to_string(ghost) + "," + std::to_string(pick(0, 40)) + "," +
           std::to_string(pick(-5, 20)) + "," + std::to_string(pick(-20, 250)) + "," +
           std::to_string(pick(-20, 250)) + "," + std::to_string(pick(0, 1) ? 10 : 11);
}

struct Scene {
    int32_t width;
    int32_t height;
    const char* argument;  // the every-draw flag
    uint32_t seed;
    int paints;
};

class StateOnlyPaint : public testing::TestWithParam<Scene> {
protected:
    void SetUp() override {
        fakehost::ResetHost();
        Host().screenWidth = GetParam().width;
        Host().screenHeight = GetParam().height;
        Host().seed = GetParam().seed;
        Host().sprites[10] = fakehost::Sprite{6, 4, 3};
    }
    // Both records started alike, with a look set before the first paint.
    void Start(FilmState& first, FilmState& second, const std::string& look) {
        agedfilm::Initialize(first, GetParam().argument);
        agedfilm::Initialize(second, GetParam().argument);
        agedfilm::Message(first, look.c_str());
        agedfilm::Message(second, look.c_str());
    }
    std::unique_ptr<FilmState> painted = std::make_unique<FilmState>();
    std::unique_ptr<FilmState> advanced = std::make_unique<FilmState>();
};

// Random ticks (none to several per paint) and looks changed between paints; after every
// paint the records agree, and the paint of state alone sent no speck and left its frame.
TEST_P(StateOnlyPaint, LeavesTheStateAsTheWholePaintAfterEveryPaint) {
    const Scene scene = GetParam();
    std::mt19937 random(scene.seed);
    Start(*painted, *advanced, RandomLook(random));
    filmtest::GuardedScreen screen(scene.width, scene.height);
    filmtest::GuardedScreen untouched(scene.width, scene.height, 77);
    const std::vector<unsigned char> before = untouched.Picture();
    for (int paint = 0; paint < scene.paints; ++paint) {
        const int ticks = std::uniform_int_distribution<int>(0, 3)(random);
        for (int tick = 0; tick < ticks; ++tick) {
            agedfilm::Timer(*painted);
            agedfilm::Timer(*advanced);
        }
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
            const std::string look = RandomLook(random);
            agedfilm::Message(*painted, look.c_str());
            agedfilm::Message(*advanced, look.c_str());
        }
        agedfilm::Draw(*painted, screen.pixels());
        const size_t rendersBefore = Host().renders.size();
        agedfilm::DrawStateOnly(*advanced);
        ASSERT_EQ(Host().renders.size(), rendersBefore) << "paint " << paint;
        ASSERT_EQ(FirstDifference(*painted, *advanced), "") << "paint " << paint;
    }
    EXPECT_TRUE(screen.GuardsIntact());
    EXPECT_EQ(untouched.Picture(), before);
}

// k paints of state alone and one whole paint leave the frame of k + 1 whole paints.
TEST_P(StateOnlyPaint, FollowedByOneWholePaintGivesTheFrameOfEveryPaint) {
    const Scene scene = GetParam();
    std::mt19937 random(scene.seed ^ 0x9E3779B9u);
    Start(*painted, *advanced, RandomLook(random));
    filmtest::GuardedScreen background(scene.width, scene.height);
    for (size_t n = 0; n < background.Size(); ++n) {
        background.pixels()[n] = static_cast<unsigned char>((n * 13) % 253);
    }
    const std::vector<unsigned char> picture = background.Picture();
    filmtest::GuardedScreen everyPaint(scene.width, scene.height);
    filmtest::GuardedScreen lastPaint(scene.width, scene.height);
    for (int paint = 0; paint < scene.paints; ++paint) {
        const int ticks = std::uniform_int_distribution<int>(0, 2)(random);
        for (int tick = 0; tick < ticks; ++tick) {
            agedfilm::Timer(*painted);
            agedfilm::Timer(*advanced);
        }
        everyPaint.SetPicture(picture);
        agedfilm::Draw(*painted, everyPaint.pixels());
        if (paint + 1 < scene.paints) agedfilm::DrawStateOnly(*advanced);
    }
    lastPaint.SetPicture(picture);
    agedfilm::Draw(*advanced, lastPaint.pixels());
    EXPECT_EQ(lastPaint.Picture(), everyPaint.Picture());
    EXPECT_EQ(FirstDifference(*painted, *advanced), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, StateOnlyPaint,
                         testing::Values(Scene{2, 2, "0", 1u, 300}, Scene{7, 5, "1", 2u, 300},
                                         Scene{33, 17, "0", 0xDEADBEEFu, 400},
                                         Scene{160, 90, "", 12345u, 200},
                                         Scene{1280, 720, "0", 0x6D2B79F5u, 40},
                                         Scene{5, 300, "1", 77u, 200}));

}  // namespace
