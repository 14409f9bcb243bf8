/*
 * Checks how film scratches appear, are drawn, move and disappear. UpdateScratches draws a count
 * and adds or removes records to match it; DrawScratches does this too, then draws the active
 * records on the screen, ages them and moves them if ticks have passed. The tests fix the count
 * with AlwaysCount, so that the scratches they place by hand survive a paint, and replay the
 * random draws on a second state with the same seed. Guarded screens show whether a line was
 * written outside the pixels.
 */
#include "scratches.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "film_controller.h"
#include "film_fixture.h"

namespace {

using agedfilm::FilmRandom;
using agedfilm::Scratch;
using filmtest::AlwaysCount;
using filmtest::GuardedScreen;
using filmtest::StateFor;

// A screen, grey at 128, with the given scratches active and a scratch count that keeps
// exactly that many, so that a paint neither adds nor removes any.
struct ScratchScene {
    // Each pair is a record number and its scratch. The number matters, since it decides the order
    // of drawing and, among equal ages, of removal.
    ScratchScene(int32_t width, int32_t height, std::vector<std::pair<int, Scratch>> active)
        : state(StateFor(width, height, 1)), screen(width, height) {
        for (const auto& [record, scratch] : active) state->scratches[record] = scratch;
        // The target must equal the number of active records: changes in the count are measured
        // against it, so another value would make the first paint add or remove scratches.
        state->scratchTarget = static_cast<int32_t>(active.size());
        state->scratchCounts = AlwaysCount(state->scratchTarget);
    }
    void Paint(uint32_t ticks) {
        state->ticks = ticks;
        agedfilm::DrawScratches(*state, screen.pixels());
    }
    // Pixels changed from the grey they started at, as (column, memory row).
    std::set<std::pair<int32_t, int32_t>> Changed() {
        std::set<std::pair<int32_t, int32_t>> changed;
        for (int32_t r = 0; r < state->screenHeight; ++r) {
            for (int32_t x = 0; x < state->screenWidth; ++x) {
                // One channel is enough to find a change, as a scratch shifts a grey pixel by 64
                // in either direction.
                if (screen.At(x, r, 0) != 128) changed.insert({x, r});
            }
        }
        return changed;
    }
    std::unique_ptr<agedfilm::FilmState> state;
    GuardedScreen screen;
};

// A vertical strip of a scratch: rows pixels in one column, starting at memory row firstRow. A
// slanted scratch is a staircase of such strips.
struct LineRun {
    int32_t column, firstRow, rows;
};

// A scratch at column x with the given drift, the strips it must leave on the screen, and its
// column after a paint with ticks.
struct LineCase {
    const char* name;
    int32_t width, height, x, drift;
    std::vector<LineRun> runs;
    int32_t xAfterTick;
};

// GoogleTest finds this overload through the namespace of LineCase and uses it to describe the
// parameter when a test fails.
void PrintTo(const LineCase& k, std::ostream* os) {
    *os << k.name << ": x " << k.x << ", drift " << k.drift << " on " << k.width << " x "
        << k.height;
}

class ScratchLine : public testing::TestWithParam<LineCase> {};

TEST_P(ScratchLine, RunsCoverTheStatedPixelsAndTheMoveWraps) {
    const LineCase& k = GetParam();
    // Both tick values must give the same picture, because the line is drawn from the column held
    // before the move; a nonzero count changes only where the next paint starts.
    for (uint32_t ticks : {0u, 1u}) {
        ScratchScene scene(k.width, k.height, {{0, Scratch{1, k.x, k.drift, 1}}});
        scene.Paint(ticks);
        std::set<std::pair<int32_t, int32_t>> expected;
        for (const LineRun& run : k.runs) {
            for (int32_t r = run.firstRow; r < run.firstRow + run.rows; ++r) {
                expected.insert({run.column, r});
            }
        }
        EXPECT_EQ(scene.Changed(), expected) << k.name;
        for (const auto& [x, r] : expected) EXPECT_EQ(scene.screen.At(x, r, 2), 192);
        EXPECT_EQ(scene.state->scratches[0].x, ticks ? k.xAfterTick : k.x) << k.name;
        // A paint adds 1 to the age even when no tick has passed.
        EXPECT_EQ(scene.state->scratches[0].age, 2);
    }
}

// A line has one run per column of drift, or a single run for drift 0, and the first run takes the
// rows left over: 482 rows at drift -5 give 482 / 5 = 96 per run and 96 + 2 = 98 for the first.
// The move wraps at the screen width: 638 + 4 = 642 becomes 2, and 2 - 5 = -3 becomes 637.
INSTANTIATE_TEST_SUITE_P(
    Geometry, ScratchLine,
    testing::Values(
        LineCase{"vertical", 20, 10, 5, 0, {{5, 0, 10}}, 5},
        LineCase{"three equal runs",
                 640,
                 480,
                 10,
                 3,
                 {{10, 0, 160}, {11, 160, 160}, {12, 320, 160}},
                 13},
        LineCase{"longer first run",
                 640,
                 482,
                 10,
                 -5,
                 {{10, 0, 98}, {9, 98, 96}, {8, 194, 96}, {7, 290, 96}, {6, 386, 96}},
                 5},
        LineCase{"cut at the right edge", 640, 480, 638, 4, {{638, 0, 120}, {639, 120, 120}}, 2},
        LineCase{"cut at the left edge", 640, 480, 2, -5, {{2, 0, 96}, {1, 96, 96}}, 637},
        LineCase{"first run alone in column 0", 640, 480, 0, -1, {{0, 0, 480}}, 639},
        LineCase{"ending in column 0 loses that run",
                 640,
                 480,
                 3,
                 -4,
                 {{3, 0, 120}, {2, 120, 120}, {1, 240, 120}},
                 639}),
    [](const testing::TestParamInfo<LineCase>& p) {
        std::string name = p.param.name;
        // GoogleTest rejects spaces in test names. The cast keeps isalnum defined where char is
        // signed and holds a negative value.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ScratchShade, LowerNumberedRecordsGoFirstAndChannelsSaturate) {
    struct Case {
        int32_t firstBright, secondBright, expected;
    };
    // The order shows because of saturation: bright first gives 250 + 64, held at 255, then 255 -
    // 64 = 191; dark first gives 186, then 250 again.
    for (const Case k : {Case{1, 0, 191}, Case{0, 1, 250}}) {
        ScratchScene scene(
            8, 6, {{0, Scratch{1, 4, 0, k.firstBright}}, {1, Scratch{1, 4, 0, k.secondBright}}});
        for (int32_t r = 0; r < 6; ++r) {
            for (int c = 0; c < 3; ++c) scene.screen.At(4, r, c) = 250;
        }
        scene.Paint(1);
        for (int32_t r = 0; r < 6; ++r) {
            for (int c = 0; c < 3; ++c) EXPECT_EQ(scene.screen.At(4, r, c), k.expected);
        }
    }
}

TEST(ScratchShade, DarkStopsAtZeroAndBrightAtWhite) {
    // Two scratches in separate columns, so each limit is tested alone: 30 - 64 stops at 0 and 230
    // + 64 stops at 255, while the untouched 128 gives 64 and 192.
    ScratchScene scene(8, 6, {{0, Scratch{1, 1, 0, 0}}, {1, Scratch{1, 5, 0, 1}}});
    scene.screen.At(1, 0, 0) = 30;
    scene.screen.At(5, 0, 0) = 230;
    scene.Paint(0);
    EXPECT_EQ(scene.screen.At(1, 0, 0), 0);
    EXPECT_EQ(scene.screen.At(1, 0, 1), 64);
    EXPECT_EQ(scene.screen.At(5, 0, 0), 255);
    EXPECT_EQ(scene.screen.At(5, 0, 1), 192);
}

TEST(ScratchPopulation, RisingTargetActivatesFromRecordSevenDownInDrawOrder) {
    auto state = StateFor(640, 480, 31);
    state->scratchCounts = AlwaysCount(3);
    agedfilm::UpdateScratches(*state);
    auto replay = StateFor(640, 480, 31);
    // This draw is spent even though AlwaysCount makes its value irrelevant; leaving it out would
    // shift the replayed values below by one.
    FilmRandom(*replay, 512);  // the count
    // A new scratch takes three draws, in this order: column, drift from -6 to 6, and shade.
    // Reordering them in the code would change the film a given seed produces.
    for (int record : {7, 6, 5}) {
        const Scratch& s = state->scratches[record];
        EXPECT_EQ(s.age, 1);
        EXPECT_EQ(s.x, int32_t(FilmRandom(*replay, 640)));
        EXPECT_EQ(s.drift, int32_t(FilmRandom(*replay, 13)) - 6);
        EXPECT_EQ(s.bright, int32_t(FilmRandom(*replay, 2)));
    }
    // Equal states prove that exactly 1 + 3 * 3 = 10 draws were made.
    EXPECT_EQ(state->randomState, replay->randomState);
    for (int record = 0; record < 5; ++record) EXPECT_EQ(state->scratches[record].age, 0);
    EXPECT_EQ(state->scratchTarget, 3);

    state->scratchCounts = AlwaysCount(1);
    // UpdateScratches alone does not age scratches, so the three still tie at age 1.
    agedfilm::UpdateScratches(*state);  // equal ages: 7 goes, then 6
    EXPECT_EQ(state->scratches[7].age, 0);
    EXPECT_EQ(state->scratches[6].age, 0);
    EXPECT_EQ(state->scratches[5].age, 1);
    // Removing scratches costs no draw beyond the one for the count.
    EXPECT_EQ(state->randomState, filmtest::Advance(replay->randomState, 1));
}

TEST(ScratchPopulation, FallingTargetRemovesTheOldestHighestNumberedFirst) {
    auto state = StateFor(640, 480, 31);
    state->scratches[2].age = 5;
    state->scratches[4].age = 9;
    state->scratches[6].age = 9;
    // Matches the three records made active above, so that a count of 2 removes exactly one.
    state->scratchTarget = 3;
    state->scratchCounts = AlwaysCount(2);
    agedfilm::UpdateScratches(*state);
    // Records 4 and 6 tie at age 9 and the higher number goes first; record 2 is younger and
    // outlasts both.
    EXPECT_EQ(state->scratches[6].age, 0);
    EXPECT_EQ(state->scratches[4].age, 9);
    state->scratchCounts = AlwaysCount(0);
    agedfilm::UpdateScratches(*state);
    EXPECT_EQ(state->scratches[4].age, 0);
    EXPECT_EQ(state->scratches[2].age, 0);
}

TEST(ScratchPopulation, APaintWithoutTicksMovesNothingButAgesEveryScratch) {
    ScratchScene scene(640, 480, {{1, Scratch{4, 100, 3, 1}}, {6, Scratch{2, 300, -2, 0}}});
    scene.Paint(0);
    EXPECT_EQ(scene.state->scratches[1].x, 100);
    EXPECT_EQ(scene.state->scratches[6].x, 300);
    EXPECT_EQ(scene.state->scratches[1].age, 5);
    EXPECT_EQ(scene.state->scratches[6].age, 3);
    // Age 0 marks a free record, so ageing must skip these or they would turn into active
    // scratches.
    for (int record : {0, 2, 3, 4, 5, 7}) EXPECT_EQ(scene.state->scratches[record].age, 0);
}

// Screens below 6 pixels: every start column and drift, painted over many frames, writes
// nothing outside the screen and keeps every scratch's column on the screen.
TEST(ScratchSmallScreens, LinesAreClippedAndColumnsStayOnTheScreen) {
    for (int32_t width = 1; width <= 6; ++width) {
        for (int32_t height = 1; height <= 6; ++height) {
            // Drifts up to 6 either way can exceed the width several times over, so a single
            // addition or subtraction of the width would not always bring the column back. They
            // can also exceed the height, leaving later runs without rows.
            for (int32_t drift = -6; drift <= 6; ++drift) {
                for (int32_t x = 0; x < width; ++x) {
                    ScratchScene scene(width, height, {{3, Scratch{1, x, drift, 1}}});
                    // The column carries over from frame to frame, so repeated paints also cover
                    // the positions reached by wrapping.
                    for (int frame = 0; frame < 12; ++frame) {
                        scene.Paint(1);
                        const int32_t now = scene.state->scratches[3].x;
                        ASSERT_TRUE(now >= 0 && now < width) << width << "x" << height;
                    }
                    EXPECT_TRUE(scene.screen.GuardsIntact()) << width << "x" << height;
                }
            }
        }
    }
}

TEST(ScratchSmallScreens, AColumnLeftFromAWiderScreenIsClippedAndWrapsBack) {
    ScratchScene scene(640, 480, {{0, Scratch{1, 600, 5, 1}}, {1, Scratch{1, 630, -6, 0}}});
    scene.state->screenWidth = 20;  // a later Initialize reported a narrower screen
    scene.state->screenHeight = 10;
    // A buffer of the new size replaces the scene's own screen, whose 640 columns would hide a
    // write past column 19. DrawScratches is called directly because Paint would pass the wide
    // one.
    GuardedScreen narrow(20, 10);
    scene.state->ticks = 1;
    agedfilm::DrawScratches(*scene.state, narrow.pixels());
    EXPECT_TRUE(narrow.GuardsIntact());
    EXPECT_EQ(scene.state->scratches[0].x, 605 % 20);
    EXPECT_EQ(scene.state->scratches[1].x, 624 % 20);
}

// A scratch in column 20 of a 640-column screen, then Initialize reports 20 x 10: the column
// now lies just past the right edge. Each case draws exactly the runs that land on the
// narrow screen; none wraps into column 0 of the next row or past the last row.
TEST(ScratchSmallScreens, AColumnPastTheRightEdgeAfterANarrowerInitializeIsClipped) {
    struct Case {
        int32_t drift;
        std::vector<LineRun> runs;
        int32_t xAfterTick;
    };
    const Case cases[] = {
        {0, {}, 0},                          // one run of 10 rows, all in column 20
        {-1, {}, 19},                        // the same, moving back onto the screen
        {-3, {{19, 4, 3}, {18, 7, 3}}, 17},  // the first run (4 rows) is off the screen
        {2, {}, 2},                          // cut at the edge: no run lies on the screen
    };
    for (const Case& k : cases) {
        fakehost::ResetHost();
        auto state = std::make_unique<agedfilm::FilmState>();
        agedfilm::Initialize(*state, "0");
        // Placed between the two Initialize calls, so that the column chosen on the wide screen is
        // still held when the size shrinks.
        state->scratches[4] = Scratch{1, 20, k.drift, 1};
        state->scratchTarget = 1;
        state->scratchCounts = AlwaysCount(1);
        fakehost::Host().screenWidth = 20;
        fakehost::Host().screenHeight = 10;
        agedfilm::Initialize(*state, "0");
        // If the second call had not taken the new size, the scratch would be inside the screen
        // and the case would test nothing.
        ASSERT_EQ(state->screenWidth, 20);
        GuardedScreen screen(20, 10);
        state->ticks = 1;
        agedfilm::DrawScratches(*state, screen.pixels());

        std::set<std::pair<int32_t, int32_t>> expected;
        for (const LineRun& run : k.runs) {
            for (int32_t r = run.firstRow; r < run.firstRow + run.rows; ++r) {
                expected.insert({run.column, r});
            }
        }
        std::set<std::pair<int32_t, int32_t>> changed;
        for (int32_t r = 0; r < 10; ++r) {
            for (int32_t x = 0; x < 20; ++x) {
                if (screen.At(x, r, 0) != 128) changed.insert({x, r});
            }
        }
        EXPECT_EQ(changed, expected) << "drift " << k.drift;
        EXPECT_TRUE(screen.GuardsIntact()) << "drift " << k.drift;
        EXPECT_EQ(state->scratches[4].x, k.xAfterTick) << "drift " << k.drift;
    }
}

TEST(ScratchSmallScreens, AScreenWithoutPixelsDrawsNothingYetKeepsTheDraws) {
    for (const auto& [width, height] : {std::pair{0, 0}, {0, 5}, {5, 0}, {-4, 3}}) {
        auto state = StateFor(width, height, 8);
        state->scratchCounts = AlwaysCount(2);
        GuardedScreen screen(width, height);
        state->ticks = 1;
        agedfilm::DrawScratches(*state, screen.pixels());
        EXPECT_TRUE(screen.GuardsIntact());
        // One draw for the count and three for each of two new scratches, 7 in all: a bound of
        // zero or less still uses up a draw, so the random sequence does not depend on the screen
        // size.
        EXPECT_EQ(state->randomState, filmtest::Advance(8, 1 + 2 * 3));
        // Activation sets the age to 1 and the same paint raises it to 2, although nothing was
        // drawn.
        EXPECT_EQ(state->scratches[7].age, 2);
    }
}

}  // namespace
