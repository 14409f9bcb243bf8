/*
 * Drives the film effect as a host would: Initialize, a command through Message, then Timer ticks
 * and Draw calls on a small guarded screen, with the fake host recording sprite calls. Most checks
 * concern the random sequence. A ticked paint starts a new frame, while a paint without ticks goes
 * back to the replay point and repeats the last one. Other tests cover how command values are
 * read, what survives a second Initialize, and the order of the passes within a paint.
 */
#include "film_controller.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "count_table.h"
#include "fake_host.h"
#include "film_fixture.h"
#include "ghost_pass.h"

namespace {

using agedfilm::FilmState;
using fakehost::Host;
using filmtest::AlwaysCount;
using filmtest::GuardedScreen;

// Compares raw bytes, so a change to any field or table shows, including ones the tests never
// name. It suits copies of one state; two states set up separately may differ in their seeds.
bool SameState(const FilmState& a, const FilmState& b) {
    return std::memcmp(&a, &b, sizeof(FilmState)) == 0;
}

int32_t Send(FilmState& state, const char* command) {
    return agedfilm::Message(state, command);
}

class Film : public testing::Test {
protected:
    // The small screen gives rows of 96 bytes. Sprite 10 is the one the commands below name as
    // their last value; without it the fake reports no cells and no dust would be drawn.
    void SetUp() override {
        fakehost::ResetHost();
        Host().screenWidth = 32;
        Host().screenHeight = 24;
        Host().sprites[10] = fakehost::Sprite{5, 3, 4};
    }
    // A picture with some structure, so that a ghost offset shows.
    void FillGradient(GuardedScreen& screen) {
        for (size_t n = 0; n < screen.Size(); ++n) {
            // Bytes step by 7 and wrap at 251, so the pattern repeats only after 251 bytes and
            // neighbouring 96-byte rows differ. A shift in either direction therefore changes the
            // picture.
            screen.pixels()[n] = static_cast<unsigned char>((n * 7) % 251);
        }
    }
    std::unique_ptr<FilmState> state = std::make_unique<FilmState>();
};

TEST_F(Film, InitializeReadsTheFlagSeedsBindsAndBuildsTheFixedTables) {
    struct Case {
        const char* argument;
        int32_t everyDraw;
    };
    // The argument is read as a leading integer: "12,5" stops at the comma and gives 12, while
    // text, an empty string and null give 0.
    for (const Case k : {Case{"1", 1}, Case{"-3", -3}, Case{"abc", 0}, Case{"", 0},
                         Case{nullptr, 0}, Case{"12,5", 12}}) {
        // A new state for each case, since a second Initialize keeps part of what the first one
        // set up.
        auto fresh = std::make_unique<FilmState>();
        EXPECT_EQ(agedfilm::Initialize(*fresh, k.argument), 256);
        EXPECT_EQ(fresh->everyDraw, k.everyDraw);
        // Both start at the seed, so a paint before the first tick has a point to rewind to.
        EXPECT_EQ(fresh->randomState, fresh->replayPoint);
        EXPECT_NE(fresh->randomState, 0u);
        EXPECT_EQ(fresh->screenWidth, 32);
        EXPECT_EQ(fresh->screenHeight, 24);
        // 32 pixels of 3 bytes; this width needs no padding.
        EXPECT_EQ(fresh->rowStride, 96);
        EXPECT_NE(fresh->edgeCountX, 0u);
        EXPECT_EQ(fresh->tones[639 + 128], 255);
        EXPECT_NE(fresh->services.renderSprite, nullptr);
        EXPECT_EQ(fresh->ghostLevel, 0);
    }
}

TEST_F(Film, ASecondInitializeKeepsTheLookAndTakesTheNewScreenSize) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2,8,6,150,300,10");
    GuardedScreen screen(32, 24);
    // One ticked paint moves frameCount off 0, so a reset by the second Initialize would be
    // noticed.
    agedfilm::Timer(*state);
    agedfilm::Draw(*state, screen.pixels());
    const auto before = std::make_unique<FilmState>(*state);
    Host().screenWidth = 640;
    Host().screenHeight = 480;
    agedfilm::Initialize(*state, "1");
    EXPECT_EQ(state->ghostLevel, before->ghostLevel);
    EXPECT_EQ(std::memcmp(state->grain, before->grain, sizeof state->grain), 0);
    EXPECT_EQ(std::memcmp(state->scratches, before->scratches, sizeof state->scratches), 0);
    EXPECT_EQ(state->frameCount, before->frameCount);
    // The edge count for a width of 640, where the 32-pixel screen had 15: the table limits follow
    // the new size while the look stays.
    EXPECT_EQ(state->edgeCountX, 71u);
    EXPECT_EQ(state->everyDraw, 1);
}

TEST_F(Film, BeforeTheFirstCommandDrawLeavesThePictureAndDropsTheTicks) {
    agedfilm::Initialize(*state, "0");
    for (int n = 0; n < 3; ++n) agedfilm::Timer(*state);
    // The expected state is the current one with the ticks cleared, so the comparison also proves
    // that the paint used no random draws and counted no frame.
    auto expected = std::make_unique<FilmState>(*state);
    expected->ticks = 0;
    GuardedScreen screen(32, 24);
    FillGradient(screen);
    const auto picture = screen.Picture();
    agedfilm::Draw(*state, screen.pixels());
    EXPECT_EQ(screen.Picture(), picture);
    EXPECT_TRUE(SameState(*state, *expected));
    EXPECT_TRUE(Host().renders.empty());
}

TEST_F(Film, TheStatedCommandSetsTheWholeLook) {
    agedfilm::Initialize(*state, "0");
    const uint32_t seed = state->randomState;
    Host().calls.clear();
    EXPECT_EQ(Send(*state, "s,2,8,6,150,300,10"), 0);
    // The level is the first value plus one: 2 gives 3.
    EXPECT_EQ(state->ghostLevel, 3);
    // The second value, 8, bounds the grain at twice its size, 16 either way.
    for (int8_t entry : state->grain) EXPECT_TRUE(entry >= -16 && entry <= 16);
    // The third value, 6, gives an eight-step wave that peaks at twice that value, 12.
    const int32_t flicker[8] = {0, 6, 12, 6, 0, -6, -12, -6};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(state->flicker[k], flicker[k]);
    agedfilm::CountTable scratches{}, dust{};
    agedfilm::BuildCountTable(scratches, 150);
    agedfilm::BuildCountTable(dust, 300);
    EXPECT_EQ(std::memcmp(&state->scratchCounts, &scratches, sizeof scratches), 0);
    EXPECT_EQ(std::memcmp(&state->dustCounts, &dust, sizeof dust), 0);
    EXPECT_EQ(state->dustSprite, 10);
    EXPECT_EQ(state->dustCells, 4u);
    // Initialize has already bound the services, so the command asks only for the sprite's size.
    EXPECT_EQ(Host().calls, std::vector<std::string>{"GetSpriteData"});
    // 256 draws for the grain, one for the scratch count, three per scratch activated.
    EXPECT_EQ(state->randomState, filmtest::Advance(seed, 256 + 1 + 3 * state->scratchTarget));
}

TEST_F(Film, MissingValuesReadAsZero) {
    agedfilm::Initialize(*state, "0");
    // Only the level is given, so grain, flicker and both rates must fall to 0 rather than keep
    // older values.
    Send(*state, "s,4");
    EXPECT_EQ(state->ghostLevel, 5);
    for (int8_t entry : state->grain) EXPECT_EQ(entry, 0);
    for (int32_t bias : state->flicker) EXPECT_EQ(bias, 0);
    agedfilm::CountTable zero{};
    agedfilm::BuildCountTable(zero, 0);
    EXPECT_EQ(std::memcmp(&state->dustCounts, &zero, sizeof zero), 0);
    EXPECT_EQ(state->scratchTarget, 0);
    Send(*state, "s");
    EXPECT_EQ(state->ghostLevel, 1);
    EXPECT_EQ(state->dustSprite, 0);
}

TEST_F(Film, TheFirstValueSwitchesTheEffect) {
    struct Case {
        const char* command;
        int32_t ghostLevel;
    };
    // The effect is on while value + 1 is above 0, so 0 still switches it on and -1 switches it
    // off. At the limits, 2147483647 stays at INT_MAX instead of wrapping to a negative level, and
    // 2147483648 reads as INT_MIN, which gives INT_MIN + 1.
    for (const Case k : {Case{"s,0,0,0,0,0,0", 1}, Case{"s,-1,8,6,150,300,10", 0}, Case{"s,-5", -4},
                         Case{"s,2147483647", INT_MAX}, Case{"s,2147483648", INT_MIN + 1},
                         Case{"s,-2147483648", INT_MIN + 1}}) {
        agedfilm::Initialize(*state, "0");
        Send(*state, k.command);
        EXPECT_EQ(state->ghostLevel, k.ghostLevel) << k.command;
    }
}

TEST_F(Film, TheLargestLevelStaysOnAndWithinTheScreen) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2147483647,8,6,400,0,0");
    GuardedScreen screen(32, 24);
    for (int paint = 0; paint < 50; ++paint) {
        agedfilm::Timer(*state);
        agedfilm::Draw(*state, screen.pixels());
    }
    EXPECT_TRUE(screen.GuardsIntact());
    // Frames are counted only while the effect is on, so 50 shows that the huge level did not
    // switch it off.
    EXPECT_EQ(state->frameCount, 50u);
}

TEST_F(Film, SwitchingOffStillRebuildsTheTablesAndLeavesLaterPaintsUntouched) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2,8,6,400,300,10");
    // Level -1 switches off, yet grain 30 and scratch rate 0 must still take effect.
    Send(*state, "s,-1,30,6,0,300,10");
    EXPECT_LE(state->ghostLevel, 0);
    // With grain 8 no entry could lie beyond 16, so a single wider one proves the table was
    // rebuilt with 30.
    bool wideGrain = false;
    for (int8_t entry : state->grain) wideGrain = wideGrain || entry < -16 || entry > 16;
    EXPECT_TRUE(wideGrain);
    EXPECT_EQ(state->scratchTarget, 0);  // the rate of 0 emptied the population
    for (const auto& scratch : state->scratches) EXPECT_EQ(scratch.age, 0);
    GuardedScreen screen(32, 24);
    FillGradient(screen);
    const auto picture = screen.Picture();
    Host().renders.clear();
    for (int paint = 0; paint < 3; ++paint) {
        agedfilm::Timer(*state);
        agedfilm::Draw(*state, screen.pixels());
    }
    EXPECT_EQ(screen.Picture(), picture);
    EXPECT_TRUE(Host().renders.empty());
}

TEST_F(Film, OtherLettersChangeNothing) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2,8,6,150,300,10");
    // Snapshot after a full command, so a stray reset or random draw would show against tables
    // that are in use.
    const auto before = std::make_unique<FilmState>(*state);
    for (const char* command : {"x,1,2,3,4,5,6", "S,1", "", "t"}) {
        EXPECT_EQ(Send(*state, command), 0);
        EXPECT_TRUE(SameState(*state, *before)) << command;
    }
    // A null command must be ignored as well, not read.
    EXPECT_EQ(Send(*state, nullptr), 0);
    EXPECT_TRUE(SameState(*state, *before));
}

TEST_F(Film, TheSameCommandTwiceGivesNewGrainAndAFreshScratchTarget) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2,8,6,150,300,10");
    int8_t first[256];
    std::memcpy(first, state->grain, sizeof first);
    const uint32_t afterFirst = state->randomState;
    Send(*state, "s,2,8,6,150,300,10");
    EXPECT_NE(std::memcmp(first, state->grain, sizeof first), 0);
    // The 256 grain draws come first, so draw 257 after the first command's end decides the new
    // target.
    EXPECT_EQ(state->scratchTarget,
              agedfilm::CountForDraw(state->scratchCounts,
                                     int32_t(filmtest::Advance(afterFirst, 257) % 512)));
}

TEST_F(Film, ACommandBeforeInitializeRunsItFirstWithANullArgument) {
    // No Initialize on purpose: the command has to find the state unbound and set it up itself.
    Send(*state, "s,2,8,6,150,300,10");
    EXPECT_EQ(state->screenWidth, 32);
    EXPECT_EQ(state->everyDraw, 0);
    EXPECT_NE(state->replayPoint, 0u);
    EXPECT_EQ(state->edgeCountX, 15u);
    // The window size is asked for first, by the binding, and the sprite only afterwards, by the
    // command.
    EXPECT_EQ(Host().calls, (std::vector<std::string>{"OvraGetWindowSize", "GetSpriteData"}));
    Send(*state, "s,2,8,6,150,300,10");
    EXPECT_EQ(Host().calls.size(), 3u);  // bound once: the second command only asks the sprite
}

TEST_F(Film, FiveTicksBetweenPaintsAdvanceTheFrameByOne) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2,8,6,150,300,10");
    GuardedScreen screen(32, 24);
    // Ticks only mark that time has passed; the next paint takes them all together, so five still
    // make one frame.
    for (int n = 0; n < 5; ++n) EXPECT_EQ(agedfilm::Timer(*state), 1);
    agedfilm::Draw(*state, screen.pixels());
    EXPECT_EQ(state->frameCount, 1u);
    EXPECT_EQ(state->ticks, 0u);
}

// Paints the same input twice and says whether the two results are identical.
bool RepaintIsIdentical(FilmState& state, const std::vector<unsigned char>& input, bool tick) {
    // Draw changes the pixels in place, so each paint needs its own screen filled from the same
    // input.
    GuardedScreen first(32, 24), second(32, 24);
    first.SetPicture(input);
    second.SetPicture(input);
    Host().renders.clear();
    agedfilm::Draw(state, first.pixels());
    // Copied, because the recording is cleared before the second paint. Dust shows up only in
    // these calls, as the fake host draws no pixels.
    const auto firstRenders = Host().renders;
    // A tick here turns the second paint into a new frame. Whether the first one is new depends on
    // ticks the caller made earlier.
    if (tick) agedfilm::Timer(state);
    Host().renders.clear();
    agedfilm::Draw(state, second.pixels());
    return first.Picture() == second.Picture() && Host().renders == firstRenders;
}

// A ticked paint moves the scratches after drawing them, so the paint after it shows them
// one step on; from then on, paints without ticks repeat the frame exactly.
TEST_F(Film, RepaintsWithoutTicksRepeatTheFrame) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2,8,6,300,300,10");
    GuardedScreen screen(32, 24);
    FillGradient(screen);
    const auto input = screen.Picture();
    for (int frame = 0; frame < 20; ++frame) {
        agedfilm::Timer(*state);
        GuardedScreen ticked(32, 24);
        ticked.SetPicture(input);
        // Uses up the tick, so both paints inside the helper are repeats and can be compared with
        // each other.
        agedfilm::Draw(*state, ticked.pixels());
        const uint32_t frameCount = state->frameCount;
        EXPECT_TRUE(RepaintIsIdentical(*state, input, false)) << frame;
        // Repeats must leave the frame number alone.
        EXPECT_EQ(state->frameCount, frameCount);
    }
}

TEST_F(Film, WithoutScratchesTheRepaintAfterATickedPaintIsIdenticalToIt) {
    agedfilm::Initialize(*state, "0");
    // A scratch rate of 0 removes the one thing that moves on after being drawn, so here the
    // ticked paint itself can be compared with its repeat.
    Send(*state, "s,2,8,6,0,300,10");
    GuardedScreen screen(32, 24);
    FillGradient(screen);
    for (int frame = 0; frame < 20; ++frame) {
        agedfilm::Timer(*state);
        // The helper's first paint takes the tick and its second has none, yet both must match.
        EXPECT_TRUE(RepaintIsIdentical(*state, screen.Picture(), false)) << frame;
    }
    // One frame for each tick; the 20 repeats added nothing.
    EXPECT_EQ(state->frameCount, 20u);
}

TEST_F(Film, EveryPaintIsANewFrameWithTheEveryDrawFlagOrATick) {
    GuardedScreen screen(32, 24);
    FillGradient(screen);
    const auto input = screen.Picture();
    agedfilm::Initialize(*state, "1");
    Send(*state, "s,2,8,6,150,300,10");
    // No tick at all: the flag alone makes both paints new frames, hence the count of 2.
    EXPECT_FALSE(RepaintIsIdentical(*state, input, false));
    EXPECT_EQ(state->frameCount, 2u);
    auto ticked = std::make_unique<FilmState>();
    agedfilm::Initialize(*ticked, "0");
    Send(*ticked, "s,2,8,6,150,300,10");
    agedfilm::Timer(*ticked);
    // With the flag at 0, the tick before the first paint and the one between the two do the same
    // job.
    EXPECT_FALSE(RepaintIsIdentical(*ticked, input, true));
    EXPECT_EQ(ticked->frameCount, 2u);
}

TEST_F(Film, APaintRightAfterSwitchingOnReplaysFromTheLastTickedFrame) {
    agedfilm::Initialize(*state, "0");
    // Fills the tables but leaves the effect off, so the paint below drops its tick without
    // starting a frame.
    Send(*state, "s,-1,8,6,150,300,10");
    agedfilm::Timer(*state);
    GuardedScreen screen(32, 24);
    agedfilm::Draw(*state, screen.pixels());  // off: only the ticks go
    EXPECT_EQ(state->ticks, 0u);
    EXPECT_EQ(state->frameCount, 0u);
    const uint32_t replayPoint = state->replayPoint;
    Send(*state, "s,2,8,6,150,300,10");
    // The command's own draws have moved the sequence on. If they had not, the paint would have
    // nothing to rewind and the test would prove nothing.
    ASSERT_NE(state->randomState, replayPoint);
    // The same state but for where the sequence stands: the paint rewinds both alike.
    auto elsewhere = std::make_unique<FilmState>(*state);
    // A position 1000 draws further on; if the paint went on from there, its grain, dust and
    // picture would be free to differ.
    elsewhere->randomState = filmtest::Advance(state->randomState, 1000);
    GuardedScreen mine(32, 24), theirs(32, 24);
    FillGradient(mine);
    FillGradient(theirs);
    agedfilm::Draw(*state, mine.pixels());
    agedfilm::Draw(*elsewhere, theirs.pixels());
    EXPECT_EQ(mine.Picture(), theirs.Picture());
    EXPECT_EQ(state->frameCount, 0u);
    EXPECT_EQ(state->replayPoint, replayPoint);
    // Rewound to the same point, both make the same draws and end in the same place, so even the
    // random state agrees.
    EXPECT_TRUE(SameState(*state, *elsewhere));
}

// The passes in their order: the dust reaches the host after the ghost pass has run and
// before any scratch is drawn, so a scratch over a speck changes the speck's pixels too.
TEST_F(Film, DustLandsAfterTheGhostPassAndBeforeTheScratches) {
    agedfilm::Initialize(*state, "0");
    Send(*state, "s,2,8,6,150,300,10");
    // Fixed tables and hand-placed scratches replace chance: two specks, and scratches in columns
    // 5 and 20, one to lighten and one to darken. The target and the count table agree on two, so
    // the population matches what was placed.
    state->dustCounts = AlwaysCount(2);
    for (auto& scratch : state->scratches) scratch = agedfilm::Scratch{};
    state->scratches[0] = agedfilm::Scratch{1, 5, 0, 1};
    state->scratches[4] = agedfilm::Scratch{1, 20, 0, 0};
    state->scratchTarget = 2;
    state->scratchCounts = AlwaysCount(2);
    GuardedScreen screen(32, 24);
    FillGradient(screen);
    // Ticked before the copy below is taken, so both states start the same new frame.
    agedfilm::Timer(*state);

    auto ghostOnly = std::make_unique<FilmState>(*state);
    GuardedScreen ghosted(32, 24);
    ghosted.SetPicture(screen.Picture());
    // Repeats by hand the steps of a paint up to the ghost pass, in the order they depend on each
    // other: StartPaint settles the frame and the random position, the frame grain follows from
    // them, and the ghost pass uses that grain. The result is the picture the dust should find.
    agedfilm::StartPaint(*ghostOnly);
    agedfilm::UpdateFrameGrain(*ghostOnly, ghostOnly->frameCount);
    agedfilm::GhostPass(*ghostOnly, ghosted.pixels());

    int specks = 0;
    Host().onRender = [&](const fakehost::RenderCall& call) {
        EXPECT_EQ(call.opacity, 192);
        EXPECT_EQ(call.sprite, 10);
        EXPECT_EQ(screen.Picture(), ghosted.Picture());  // ghosted, not yet scratched
        // Overwrites the whole screen at the last speck, after the comparison above. Scratches
        // drawn earlier would be wiped out, so only later ones can show on the even 100.
        if (++specks == 2) std::memset(screen.pixels(), 100, screen.Size());  // a huge speck
    };
    agedfilm::Draw(*state, screen.pixels());
    // The hook refers to local variables, so it must be gone before they are.
    Host().onRender = nullptr;
    EXPECT_EQ(specks, 2);
    for (int32_t r = 0; r < 24; ++r) {
        for (int32_t x = 0; x < 32; ++x) {
            // The scratches work on the speck's value: 100 + 64 = 164 in column 5, 100 - 64 = 36
            // in column 20, and 100 elsewhere.
            const int expected = x == 5 ? 164 : x == 20 ? 36 : 100;
            for (int c = 0; c < 3; ++c) EXPECT_EQ(screen.At(x, r, c), expected) << x << "," << r;
        }
    }
}

}  // namespace
