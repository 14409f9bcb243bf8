// Scenarios of the petal plug-in through its exported entry points.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_host.h"
#include "plugin_library.h"

namespace {

using fakehost::Host;

// Sends text commands to the petal plug-in and judges it by its answers, by the sprite calls the
// fake host records and by the bytes in the screen buffer. The usual order is to register pictures
// with the host, name them with "i", set the numbers with "s", fill with "f" and then draw; "x" or
// finalize gives the pictures back. Where petals land is random, so tests check counts, ranges and
// colours. FallpetalSway builds on the same fixture to measure sideways movement.
class Fallpetal : public testing::Test {
protected:
    void SetUp() override {
        fakehost::ResetHost();
        ASSERT_TRUE(plugin.Load("fallpetal"));  // a fresh static state for every scenario
    }

    // Copies the command into a writable, terminated buffer, as the entry point takes a plain char
    // pointer. The result starts at -7, so a command that leaves it alone can't be mistaken for
    // one that answers 0. The text may stay null for commands that write none.
    int32_t Send(const std::string& command, char* text = nullptr) {
        std::vector<char> writable(command.begin(), command.end());
        writable.push_back('\0');
        int32_t result = -7;
        EXPECT_EQ(plugin.message(writable.data(), &result, text), 0);
        return result;
    }

    // The "g" command answers twice: the settings as text, and the pause state, 0 or 1, as the
    // result.
    std::string Report(int32_t* paused = nullptr) {
        char text[kMessageTextBytes] = {};
        const int32_t result = Send("g", text);
        if (paused != nullptr) *paused = result;
        return text;
    }

    void DrawFullScreen(std::vector<unsigned char>& screen) {
        const DrawRect rect{0, 0, Host().screenWidth, Host().screenHeight};
        plugin.draw(screen.data(), &rect);
    }

    PluginLibrary plugin;
};

TEST_F(Fallpetal, SettingsReportPauseAndAdjust) {
    int32_t paused = -1;
    EXPECT_EQ(Report(&paused), "s|0,0,0,0,0") << "a fresh plug-in binds itself first";
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(Host().calls, std::vector<std::string>{"OvraGetWindowSize"});

    Send("s,10,3,2,8,5");
    EXPECT_EQ(Report(&paused), "s|10,3,2,8,5");
    EXPECT_EQ(paused, 0);
    // "t" adds to the current settings and then limits them: 10 - 20 is held at 1, 2 - 4 stays at
    // -2 because the third value may be negative, and 5 - 5 gives 0.
    Send("t,-20,0,-4,0,-5");
    EXPECT_EQ(Report(), "s|1,3,-2,8,0");

    Send("p");
    Report(&paused);
    EXPECT_EQ(paused, 1);
    Send("r");
    Report(&paused);
    EXPECT_EQ(paused, 0);
    Send("s|10,3,2,8,5");  // a report sent back as a command
    EXPECT_EQ(Report(), "s|10,3,2,8,5");
}

TEST_F(Fallpetal, CountAfterFillAndReleaseTwice) {
    for (int32_t sprite : {12, 13, 14}) Host().sprites[sprite] = {32, 24, 4};
    EXPECT_NE(plugin.initialize(nullptr), 0);
    EXPECT_EQ(plugin.timer(), 0) << "no ring before the pictures";
    EXPECT_EQ(Send("n"), 0);
    Send("i,12,4,13,4,14,4");
    Send("s,10,3,2,8,5");
    EXPECT_EQ(plugin.timer(), 1);
    Send("f");
    // Rings of 480 + 24 slots; spacings 10 x 3, 8 x 2 and 6 x 2.
    EXPECT_EQ(Send("n"), 504 / 30 + 504 / 16 + 504 / 12);
    Send("p");
    EXPECT_EQ(plugin.timer(), 0);
    // The second release must find nothing to do and do no harm; finalize then answers 0. After
    // the pictures are loaded again it answers 1.
    Send("x");
    Send("x");
    EXPECT_EQ(Send("n"), 0);
    EXPECT_EQ(plugin.finalize(), 0) << "nothing left to give back";
    Send("i,12,4,13,4,14,4");
    EXPECT_EQ(plugin.finalize(), 1);
}

TEST_F(Fallpetal, SpritePetalsAreRenderedByTheHost) {
    Host().sprites[12] = {32, 24, 4};
    Send("i,12,4,12,4,12,4");
    Send("s,1,1,0,0,0");
    Send("f");
    std::vector<unsigned char> screen(640 * 480 * 3);
    DrawFullScreen(screen);
    // As many calls as petals: each one is handed to the host, including those just off the
    // screen.
    ASSERT_EQ(static_cast<int32_t>(Host().renders.size()), Send("n"));
    for (const fakehost::RenderCall& call : Host().renders) {
        EXPECT_EQ(call.sprite, 12);
        EXPECT_EQ(call.opacity, 255);
        EXPECT_GE(call.cell, 0);
        EXPECT_LE(call.cell, 3);
        // A cell is 32 x 24 on a 640 x 480 screen, so x runs from just past the left edge to the
        // last column, and y from one row still showing at the top to just below the bottom.
        EXPECT_GE(call.x, -32);
        EXPECT_LE(call.x, 639);
        EXPECT_GE(call.y, -23);
        EXPECT_LE(call.y, 480);
    }
    Send("x");
    Host().renders.clear();
    DrawFullScreen(screen);
    EXPECT_TRUE(Host().renders.empty());
}

// Sway offsets seen through the host: with 360 cells a sprite's cell is the petal's angle,
// and a petal's column moves by its offset when the amplitude is set.
class FallpetalSway : public Fallpetal {
protected:
    using Key = std::pair<int32_t, int32_t>;  // layer, angle

    // Draws the same petals twice with no tick between, first with amplitude 0 and then with the
    // given one, so the difference in column is the sway alone. It relies on both draws listing
    // the petals in the same order.
    std::map<Key, int32_t> Offsets(int32_t amplitude) {
        std::map<Key, int32_t> offsets;
        std::vector<unsigned char> screen(640 * 480 * 3);
        // Angles are random, so several fills are needed to gather enough of them.
        for (int32_t fill = 0; fill < 12; ++fill) {
            Send("s,1,1,0,0,0");
            Send("f");
            Host().renders.clear();
            DrawFullScreen(screen);
            const std::vector<fakehost::RenderCall> still = Host().renders;
            Send("s,1,1,0," + std::to_string(amplitude) + ",0");
            Host().renders.clear();
            DrawFullScreen(screen);
            EXPECT_EQ(Host().renders.size(), still.size());
            for (size_t i = 0; i < still.size() && i < Host().renders.size(); ++i) {
                const auto& moved = Host().renders[i];
                // Columns wrap over 640 + 32 = 672 positions, so the plain difference can be off
                // by 672. This brings it into -336 to 335: a petal moved by 20 from 630 shows up
                // at -22, and the difference of -652 becomes 20 again.
                const int32_t delta = ((moved.x - still[i].x) % 672 + 672 + 336) % 672 - 336;
                const Key key{moved.sprite - 10, moved.cell};
                // emplace keeps the first value seen for a key, so later petals with the same
                // layer and angle are checked against it.
                const auto [entry, added] = offsets.emplace(key, delta);
                EXPECT_EQ(entry->second, delta) << "one offset per layer and angle";
            }
        }
        return offsets;
    }

    void SetUp() override {
        // The base set-up goes first because Send needs the loaded plug-in.
        Fallpetal::SetUp();
        for (int32_t sprite : {10, 11, 12}) Host().sprites[sprite] = {32, 24, 360};
        Send("i,10,1,11,1,12,1");
    }
};

TEST_F(FallpetalSway, OffsetsAreExactToTheLastPixel) {
    std::map<Key, int32_t> offsets = Offsets(10);
    // These are exact integer results, not just the shape of a curve: layer 2 moves 7 columns at
    // angle 79 but 6 at 90. A change in rounding shows up here.
    const std::map<Key, int32_t> expected = {
        {{0, 30}, 6}, {{1, 30}, 5},  {{2, 30}, 4},    {{0, 45}, 8},   {{1, 45}, 6},
        {{2, 45}, 5}, {{0, 79}, 10}, {{1, 79}, 8},    {{2, 79}, 7},   {{0, 90}, 10},
        {{1, 90}, 8}, {{2, 90}, 6},  {{0, 270}, -10}, {{1, 270}, -8}, {{2, 270}, -6}};
    for (const auto& [key, value] : expected) {
        // Without this check, indexing the map would insert a 0 for an angle that never came up
        // and report it as a wrong offset.
        ASSERT_TRUE(offsets.count(key)) << "layer " << key.first << " angle " << key.second;
        EXPECT_EQ(offsets[key], value) << "layer " << key.first << " angle " << key.second;
    }
    offsets = Offsets(206);
    ASSERT_TRUE(offsets.count({2, 214}));
    EXPECT_EQ((offsets[{2, 214}]), -62);
    offsets = Offsets(302);
    ASSERT_TRUE(offsets.count({1, 110}));
    // 212 is still below 336, so the unwrapping in Offsets gives it back unambiguously.
    EXPECT_EQ((offsets[{1, 110}]), 212);
}

TEST_F(Fallpetal, FilePetalsAreWrittenIntoTheScreenOnly) {
    Host().screenWidth = 64;
    Host().screenHeight = 48;
    // A magenta key at the bottom-left; the rest a solid blue-green.
    Host().pictures["petal.bmp"] = fakehost::MakePicture(
        8, 6, [](int32_t x, int32_t y) { return x == 0 && y == 5 ? 0xFF00FFu : 0x00C0A0u; });
    Send("i,petal.bmp,2,petal.bmp,2,petal.bmp,2");
    // The pictures are borrowed from the host only while "i" runs; all of them must be returned by
    // the time it ends.
    EXPECT_EQ(Host().outstandingPictures, 0);
    Send("s,1,1,0,0,0");
    Send("f");
    // The 64 extra bytes lie past the last row and must keep their 0x11.
    std::vector<unsigned char> screen(64 * 48 * 3 + 64, 0x11);
    DrawFullScreen(screen);
    int32_t petalPixels = 0;
    for (size_t i = 0; i + 2 < 64 * 48 * 3; i += 3) {
        // Pixels are stored blue, green, red, so 0x00C0A0 appears as A0, C0, 00.
        const bool petal = screen[i] == 0xA0 && screen[i + 1] == 0xC0 && screen[i + 2] == 0;
        const bool background = screen[i] == 0x11 && screen[i + 1] == 0x11 && screen[i + 2] == 0x11;
        EXPECT_TRUE(petal || background) << "pixel " << i / 3;
        petalPixels += petal;
    }
    EXPECT_GT(petalPixels, 0);
    for (size_t i = 64 * 48 * 3; i < screen.size(); ++i) EXPECT_EQ(screen[i], 0x11);
    // Tiny or inverted rectangles, and ones far off the screen, write nothing outside it.
    for (const DrawRect rect :
         {DrawRect{30, 20, 31, 21}, DrawRect{50, 40, 10, 5}, DrawRect{-1000, -1000, 1000, 1000}}) {
        plugin.draw(screen.data(), &rect);
        for (size_t i = 64 * 48 * 3; i < screen.size(); ++i) ASSERT_EQ(screen[i], 0x11);
    }
    EXPECT_EQ(plugin.finalize(), 1);
}

// Wide cells, so that the plug-in's fastest blits run whole vector steps and their row tails
// on a screen of odd width, with the picture keyed and as light. Where the petals land is
// random, but every pixel must be the background or whole petal pixels: one colour for the
// key blit; for the light, the same number of additions in all three channels.
TEST_F(Fallpetal, WideFilePetalsCoverOrLightWholePixels) {
    Host().screenWidth = 203;
    Host().screenHeight = 61;
    // Two cells of 41 columns, and below two of 37. The corner pixel is magenta here and black in
    // glow.bmp; the loop expects the first picture to cover the screen and the second to be added
    // to it.
    Host().pictures["wide.bmp"] = fakehost::MakePicture(
        2 * 41, 13, [](int32_t x, int32_t y) { return x == 0 && y == 12 ? 0xFF00FFu : 0x00C0A0u; });
    Host().pictures["glow.bmp"] = fakehost::MakePicture(
        2 * 37, 11, [](int32_t x, int32_t y) { return x == 0 && y == 10 ? 0u : 0x040201u; });
    const size_t bytes = 203 * 61 * 3;
    for (const bool light : {false, true}) {
        SCOPED_TRACE(light ? "light" : "keyed");
        Send(light ? "i,glow.bmp,2,glow.bmp,2,glow.bmp,2" : "i,wide.bmp,2,wide.bmp,2,wide.bmp,2");
        Send("s,1,1,0,12,7");
        Send("f");
        std::vector<unsigned char> screen(bytes + 64, 0x11);
        DrawFullScreen(screen);
        int32_t petalPixels = 0;
        for (size_t i = 0; i < bytes; i += 3) {
            const int32_t blue = screen[i] - 0x11, green = screen[i + 1] - 0x11,
                          red = screen[i + 2] - 0x11;
            // One light petal adds 1 to blue, 2 to green and 4 to red, so k overlapping petals add
            // k, 2k and 4k. Three of them turn 11, 11, 11 into 14, 17, 1D in hex. A blit that
            // stopped inside a pixel would break the ratio.
            const bool petal =
                light ? blue > 0 && green == 2 * blue && red == 4 * blue
                      : screen[i] == 0xA0 && screen[i + 1] == 0xC0 && screen[i + 2] == 0;
            const bool background = blue == 0 && green == 0 && red == 0;
            ASSERT_TRUE(petal || background) << "pixel " << i / 3;
            petalPixels += petal;
        }
        // At least a quarter of the 12383 pixels must be touched, so a run that drew next to
        // nothing can't pass.
        EXPECT_GT(petalPixels, 203 * 61 / 4);
        for (size_t i = bytes; i < screen.size(); ++i) ASSERT_EQ(screen[i], 0x11);
    }
    EXPECT_EQ(plugin.finalize(), 1);
}

}  // namespace
