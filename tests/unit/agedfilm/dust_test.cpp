#include "dust.h"

#include <gtest/gtest.h>

#include <cmath>

#include "count_table.h"
#include "fake_host.h"
#include "film_fixture.h"
#include "host_services.h"

namespace {

using agedfilm::FilmRandom;
using fakehost::Host;
using filmtest::AlwaysCount;
using filmtest::StateFor;

struct EdgeCase {
    int32_t width, height;
    uint32_t countX, countY;
    int32_t farthestX, farthestY;
};

TEST(EdgeTable, CountsAndFarthestDistancesOfTheStatedScreens) {
    const EdgeCase cases[] = {
        {640, 480, 71, 61, 306, 225},    {800, 600, 79, 69, 380, 289},
        {1024, 768, 90, 78, 495, 371},   {1280, 720, 101, 75, 625, 342},
        {1920, 1080, 123, 92, 930, 518}, {480, 640, 71, 71, 306, 306},
        {600, 800, 79, 79, 380, 380},
    };
    for (const EdgeCase& k : cases) {
        auto state = StateFor(k.width, k.height);
        EXPECT_EQ(state->edgeCountX, k.countX) << k.width << " x " << k.height;
        EXPECT_EQ(state->edgeCountY, k.countY) << k.width << " x " << k.height;
        EXPECT_EQ(state->edges[k.countX - 1], k.farthestX);
        EXPECT_EQ(state->edges[k.countY - 1], k.farthestY);
    }
}

TEST(EdgeTable, EntriesAreTheRoundedSquaresOverSixteen) {
    auto state = StateFor(36721, 36721);
    const int32_t first[] = {0, 0, 0, 1, 1, 2, 2, 3, 4, 5, 6};
    for (int j = 0; j < 11; ++j) EXPECT_EQ(state->edges[j], first[j]);
    for (int j = 0; j < agedfilm::kEdgeEntries; ++j) {
        EXPECT_EQ(state->edges[j], std::lround(j * j / 16.0)) << j;
    }
    EXPECT_EQ(state->edgeCountX, 541u);  // the largest screen the table was made for
}

TEST(EdgeTable, CountsNeverRunPastTheTable) {
    const std::pair<int32_t, int32_t> screens[] = {
        {36722, 36722}, {100000, 100000}, {INT32_MAX, INT32_MAX}, {-1, -1}, {-640, 480}};
    for (const auto& [width, height] : screens) {
        auto state = StateFor(width, height);
        EXPECT_LE(state->edgeCountX, 542u) << width;
        EXPECT_LE(state->edgeCountY, 542u) << height;
    }
}

TEST(EdgeTable, TinyScreens) {
    struct Tiny {
        int32_t width, height;
        uint32_t countX, countY;
    };
    for (const Tiny k : {Tiny{1, 1, 0, 0}, Tiny{640, 1, 71, 0}, Tiny{2, 2, 2, 2}, Tiny{0, 0, 0, 0},
                         Tiny{1, 480, 61, 61}}) {
        auto state = StateFor(k.width, k.height);
        EXPECT_EQ(state->edgeCountX, k.countX) << k.width << " x " << k.height;
        EXPECT_EQ(state->edgeCountY, k.countY) << k.width << " x " << k.height;
    }
}

TEST(SpeckCorner, ParityOfTheIndexPicksTheNearOrFarEdge) {
    auto state = StateFor(36721, 36721);  // every entry filled
    struct Case {
        uint32_t index;
        int32_t corner;
    };
    // Centres: index 0 on the near edge, 1 on the far edge, 3 at E[3] = 1 from the near
    // edge, 7 at E[7] = 3 from the far edge; the corner lies half a cell (8) before that.
    // Only the low 8 bits count: 257 has one 1 bit there, so E[257] = 4128 from the far edge.
    for (const Case k : {Case{0, -8}, Case{1, 480 - 8}, Case{3, 1 - 8}, Case{7, 480 - 3 - 8},
                         Case{257, 480 - 4128 - 8}}) {
        EXPECT_EQ(agedfilm::SpeckCorner(*state, k.index, 480, 8), k.corner) << k.index;
    }
}

class Dust : public testing::Test {
protected:
    void SetUp() override {
        fakehost::ResetHost();
        Host().sprites[10] = fakehost::Sprite{31, 17, 4};
    }
    std::unique_ptr<agedfilm::FilmState> Bound(int32_t width, int32_t height, uint32_t seed) {
        auto state = StateFor(width, height, seed);
        int32_t hostWidth = 0, hostHeight = 0;  // the screen size stays the one given
        BindFilmServices(state->services, hostWidth, hostHeight);
        Host().calls.clear();
        return state;
    }
};

TEST_F(Dust, SpriteSizeIsHalvedRoundingDown) {
    auto state = Bound(640, 480, 1);
    agedfilm::SetDustSprite(*state, 10);
    EXPECT_EQ(state->dustSprite, 10);
    EXPECT_EQ(state->dustHalfWidth, 15u);
    EXPECT_EQ(state->dustHalfHeight, 8u);
    EXPECT_EQ(state->dustCells, 4u);
    EXPECT_EQ(Host().calls, std::vector<std::string>{"GetSpriteData"});
}

// Many paints at a high rate: each speck at opacity 192, a cell of the sprite, its centre
// no farther from an edge than the table allows, and 1 + 3n draws for n specks.
TEST_F(Dust, SpecksGatherWithinTheEdgeDistancesAndDrawInTheirOrder) {
    auto state = Bound(640, 480, 2024);
    agedfilm::SetDustSprite(*state, 10);
    agedfilm::BuildCountTable(state->dustCounts, 400);
    for (int paint = 0; paint < 300; ++paint) {
        Host().renders.clear();
        const uint32_t before = state->randomState;
        const int32_t count = agedfilm::CountForDraw(
            state->dustCounts, static_cast<int32_t>(filmtest::Advance(before, 1) % 512));
        agedfilm::DrawDust(*state);
        ASSERT_EQ(Host().renders.size(), size_t(count));
        EXPECT_EQ(state->randomState, filmtest::Advance(before, 1 + 3 * count));
        for (const fakehost::RenderCall& call : Host().renders) {
            EXPECT_EQ(call.sprite, 10);
            EXPECT_EQ(call.opacity, 192);
            EXPECT_TRUE(call.cell >= 0 && call.cell < 4);
            const int32_t yc = call.y + 8, xc = call.x + 15;
            EXPECT_TRUE((yc >= 0 && yc <= 225) || (yc >= 480 - 225 && yc <= 480)) << yc;
            EXPECT_TRUE((xc >= 0 && xc <= 306) || (xc >= 640 - 306 && xc <= 640)) << xc;
        }
    }
}

TEST_F(Dust, ARateOfZeroDrawsNoSpeckAndMakesOneDraw) {
    auto state = Bound(640, 480, 5);
    agedfilm::SetDustSprite(*state, 10);
    agedfilm::BuildCountTable(state->dustCounts, 0);
    agedfilm::DrawDust(*state);
    EXPECT_TRUE(Host().renders.empty());
    EXPECT_EQ(state->randomState, filmtest::Advance(5, 1));
}

// A sprite without cells, or a screen of one row or one column: no speck reaches the host,
// yet the paint makes the same draws as with specks shown, so what follows is unchanged.
TEST_F(Dust, SpecksThatCannotBeShownStillMakeTheirDraws) {
    struct Case {
        int32_t width, height, sprite;
    };
    for (const Case k :
         {Case{640, 480, 99}, Case{640, 1, 10}, Case{1, 480, 10}, Case{1, 1, 10}, Case{0, 0, 10}}) {
        Host().renders.clear();
        auto state = Bound(k.width, k.height, 77);
        agedfilm::SetDustSprite(*state, k.sprite);
        state->dustCounts = AlwaysCount(5);
        agedfilm::DrawDust(*state);
        EXPECT_TRUE(Host().renders.empty()) << k.width << " x " << k.height;
        EXPECT_EQ(state->randomState, filmtest::Advance(77, 1 + 3 * 5));
    }
    auto shown = Bound(640, 480, 77);
    agedfilm::SetDustSprite(*shown, 10);
    shown->dustCounts = AlwaysCount(5);
    agedfilm::DrawDust(*shown);
    EXPECT_EQ(Host().renders.size(), 5u);
    EXPECT_EQ(shown->randomState, filmtest::Advance(77, 1 + 3 * 5));
}

}  // namespace
