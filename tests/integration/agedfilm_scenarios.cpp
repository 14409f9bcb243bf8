// Scenarios of the film plug-in through its exported entry points: switched on with the
// look 2, 8, 6, 150, 300, 10, ticked and painted, then switched off. The seed differs from
// run to run, so the checks are on properties that every seed must show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "plugin_library.h"

namespace {

using fakehost::Host;

// Drives the film plug-in the way a host would and compares whole pictures before and after. SetUp
// gives the fake host a small screen and one sprite, then loads the plug-in; Send passes commands,
// plugin.timer advances it, and Paint draws onto a fresh copy of the same gradient. A Frame
// therefore holds the effect of one paint alone: its pixels, the sprite calls the host recorded,
// and whether the guard bytes survived.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
constexpr size_t kGuard = 32;

// A screen with guard bytes on both sides, holding the same gradient at every paint.
struct Screen {
    Screen() : bytes(2 * kGuard + Size(), 0xA5) {
        // The pattern repeats after 251 bytes while a row has 192, so neighbouring rows differ and
        // a picture shifted by a row would not pass as unchanged.
        for (size_t n = 0; n < Size(); ++n)
            bytes[kGuard + n] = static_cast<unsigned char>(n * 7 % 251);
    }
    static size_t Size() { return size_t{3} * kWidth * kHeight; }
    unsigned char* pixels() { return bytes.data() + kGuard; }
    std::vector<unsigned char> Picture() const {
        return {bytes.begin() + kGuard, bytes.begin() + kGuard + Size()};
    }
    bool GuardsIntact() const {
        for (size_t n = 0; n < kGuard; ++n) {
            if (bytes[n] != 0xA5 || bytes[kGuard + Size() + n] != 0xA5) return false;
        }
        return true;
    }
    std::vector<unsigned char> bytes;
};

struct Frame {
    std::vector<unsigned char> picture;
    std::vector<fakehost::RenderCall> renders;
    bool guardsIntact;
};

class FilmScenario : public testing::Test {
protected:
    void SetUp() override {
        fakehost::ResetHost();
        Host().screenWidth = kWidth;
        Host().screenHeight = kHeight;
        // The last number is the cell count: the checks below accept cells 0 to 3 only.
        Host().sprites[10] = fakehost::Sprite{5, 3, 4};
        ASSERT_TRUE(plugin.Load("agedfilm"));
    }
    // The entry point takes a writable char pointer, so the literal is copied into a string first.
    void Send(const char* text) {
        std::string command = text;
        int32_t result = 0;
        char answer[kMessageTextBytes] = "";
        EXPECT_EQ(plugin.message(command.data(), &result, answer), 0);
    }
    Frame Paint() {
        Screen screen;
        // The host keeps adding to this list, so it is emptied to leave only the calls of this
        // paint.
        Host().renders.clear();
        const DrawRect rect{0, 0, kWidth, kHeight};
        plugin.draw(screen.pixels(), &rect);
        return Frame{screen.Picture(), Host().renders, screen.GuardsIntact()};
    }
    PluginLibrary plugin;
};

TEST_F(FilmScenario, OnTickedAndRepaintedThenOff) {
    const std::vector<unsigned char> input = Screen().Picture();
    EXPECT_EQ(plugin.initialize("0"), 256);
    EXPECT_EQ(Paint().picture, input);  // off until the first command

    Send("s,2,8,6,150,300,10");
    EXPECT_EQ(Host().calls.back(), "GetSpriteData");
    for (int frame = 0; frame < 12; ++frame) {
        // Gives 1, 2 or 3 ticks in turn before a paint, so the plug-in is also seen when several
        // ticks pass between two draws.
        for (int tick = 0; tick <= frame % 3; ++tick) EXPECT_EQ(plugin.timer(), 1);
        const Frame ticked = Paint();
        EXPECT_NE(ticked.picture, input);
        const Frame repaint = Paint();  // no tick: the same frame, scratches one step on
        const Frame again = Paint();
        // Only the two repaints are compared as pictures. The ticked frame may differ from them in
        // its scratches, though its sprite calls must be the same.
        EXPECT_EQ(again.picture, repaint.picture) << frame;
        EXPECT_EQ(repaint.renders, ticked.renders) << frame;
        EXPECT_EQ(again.renders, ticked.renders) << frame;
        for (const Frame* f : {&ticked, &repaint, &again}) {
            EXPECT_TRUE(f->guardsIntact);
            EXPECT_LE(f->renders.size(), 8u);
            for (const fakehost::RenderCall& call : f->renders) {
                EXPECT_EQ(call.sprite, 10);
                EXPECT_EQ(call.opacity, 192);
                EXPECT_TRUE(call.cell >= 0 && call.cell < 4) << call.cell;
            }
        }
    }

    // A first value of -1 switches the effect off. From the next paint on, the gradient must come
    // back unchanged and no sprite be drawn, even though the timer keeps running.
    Send("s,-1,8,6,150,300,10");
    for (int frame = 0; frame < 3; ++frame) {
        plugin.timer();
        const Frame off = Paint();
        EXPECT_EQ(off.picture, input);
        EXPECT_TRUE(off.renders.empty());
    }
}

TEST_F(FilmScenario, WithoutScratchesARepaintEqualsTheTickedFrame) {
    plugin.initialize("0");
    // The fourth value is 0 here instead of 150, which removes the scratches, the one thing that
    // moves on between repaints.
    Send("s,2,8,6,0,300,10");
    for (int frame = 0; frame < 6; ++frame) {
        plugin.timer();
        const Frame ticked = Paint();
        const Frame repaint = Paint();
        EXPECT_EQ(repaint.picture, ticked.picture);
        EXPECT_EQ(repaint.renders, ticked.renders);
    }
}

// No tick is sent in this test, so a difference between two neighbouring paints can come only from
// painting itself.
TEST_F(FilmScenario, TheEveryDrawFlagMakesEveryPaintANewFrame) {
    plugin.initialize("1");
    Send("s,2,8,6,150,300,10");
    Frame previous = Paint();
    for (int frame = 0; frame < 6; ++frame) {
        const Frame next = Paint();
        EXPECT_NE(next.picture, previous.picture);
        previous = next;
    }
}

TEST_F(FilmScenario, ACommandBeforeInitializeSetsItUpFirst) {
    Send("s,0,0,0,0,0,0");  // no ghost, grain, flicker, scratches or dust
    // The exact list also fixes the order: the screen size is asked for before the command looks
    // up its sprite, and neither call is made twice.
    EXPECT_EQ(Host().calls, (std::vector<std::string>{"OvraGetWindowSize", "GetSpriteData"}));
    plugin.timer();
    const Frame frame = Paint();
    EXPECT_EQ(frame.picture, Screen().Picture());
    EXPECT_TRUE(frame.renders.empty());
}

}  // namespace
