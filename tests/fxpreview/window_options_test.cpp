// The window's options and its key script: what they read, and what they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "preview_options.h"
#include "window_keys.h"

namespace {

using fxhost::KeyCue;
using fxhost::ParseKeyScript;
using fxhost::ParsePreviewOptions;
using fxhost::WindowKey;

// Cues come out in the order written, not sorted by time: "+500:esc" stays third, ahead of "0:r",
// although one counts milliseconds and the other names tick 0.
TEST(KeyScript, ReadsTickAndDelayPressesInOrder) {
    std::vector<KeyCue> cues;
    ASSERT_TRUE(ParseKeyScript("3:space,3:right,+500:esc,0:r,12:s,+0:close", cues));
    ASSERT_EQ(cues.size(), 6u);
    EXPECT_EQ(cues[0].tick, 3);
    // A press timed by tick carries -1 here, because 0 is a real delay: the last item, "+0:close",
    // must read back as 0.
    EXPECT_EQ(cues[0].delayMs, -1);
    EXPECT_EQ(cues[0].key, WindowKey::kPause);
    EXPECT_EQ(cues[1].key, WindowKey::kStep);
    EXPECT_EQ(cues[2].delayMs, 500);
    EXPECT_EQ(cues[2].key, WindowKey::kQuit);
    EXPECT_EQ(cues[3].key, WindowKey::kRestart);
    EXPECT_EQ(cues[4].tick, 12);
    EXPECT_EQ(cues[4].key, WindowKey::kSave);
    EXPECT_EQ(cues[5].delayMs, 0);
    EXPECT_EQ(cues[5].key, WindowKey::kClose);
}

// The text after the colon is a key name even when it is a digit, so "1:1" is the 1 key at tick 1
// and "4:0" the 0 key at tick 4.
TEST(KeyScript, ReadsTheZoomKeys) {
    std::vector<KeyCue> cues;
    ASSERT_TRUE(ParseKeyScript("1:1,2:plus,+10:minus,4:0", cues));
    ASSERT_EQ(cues.size(), 4u);
    EXPECT_EQ(cues[0].key, WindowKey::kOneToOne);
    EXPECT_EQ(cues[1].key, WindowKey::kZoomIn);
    EXPECT_EQ(cues[2].key, WindowKey::kZoomOut);
    EXPECT_EQ(cues[3].key, WindowKey::kFit);
}

class BadKeyScripts : public ::testing::TestWithParam<const char*> {};

TEST_P(BadKeyScripts, AreRefusedWhole) {
    std::vector<KeyCue> cues;
    EXPECT_FALSE(ParseKeyScript(GetParam(), cues));
    // Scripts such as "3:space,,4:right" begin with a valid press, so this fails if the parser
    // leaves cues it read before reaching the bad item.
    EXPECT_TRUE(cues.empty()) << "nothing of a refused script is kept";
}

// Each script breaks one rule: a tick or key is missing, a key is unknown or in capitals, a number
// is negative, not numeric or beyond 32 bits, or a comma leaves an empty item.
INSTANTIATE_TEST_SUITE_P(Cases, BadKeyScripts,
                         ::testing::Values("", "space", "3:", ":space", "3:enter", "-1:space",
                                           "+-5:esc", "3:space,", "3:space,,4:right", "x:r",
                                           "99999999999:r", "3:SPACE"));

TEST(WindowOptions, ReadEveryWindowOption) {
    const auto o =
        ParsePreviewOptions({"a.scene", "--window", "--ticks", "30", "--snapshot", "s.png",
                             "--keys", "1:space", "--snapshot-messages", "m.png"});
    EXPECT_TRUE(o.window);
    EXPECT_EQ(o.closeAtTick, 30);
    EXPECT_EQ(o.snapshotPath, "s.png");
    EXPECT_EQ(o.messagesSnapshotPath, "m.png");
    EXPECT_EQ(o.keys.size(), 1u);
    // A built-in name takes the place of the scene file, so --window is accepted with no scene
    // path.
    EXPECT_TRUE(ParsePreviewOptions({"--builtin", "agedfilm", "--window"}).window);
}

// The message is only a fragment of the expected text, matched as a substring, so the wording
// around it can change freely.
struct BadWindowLine {
    std::vector<std::string> arguments;
    const char* message;
};

class BadWindowLines : public ::testing::TestWithParam<BadWindowLine> {};

TEST_P(BadWindowLines, AreRefusedWithAReason) {
    // The lambda needs no capture because GetParam is static; the matcher calls it and fails if
    // nothing, or another exception type, is thrown.
    EXPECT_THAT(
        [] { ParsePreviewOptions(GetParam().arguments); },
        ::testing::ThrowsMessage<std::invalid_argument>(::testing::HasSubstr(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadWindowLines,
    ::testing::Values(
        BadWindowLine{{"--window"}, "--window needs a scene file or --builtin"},
        BadWindowLine{{"a.scene", "--ticks", "3"}, "need --window"},
        BadWindowLine{{"a.scene", "--snapshot", "s.png"}, "need --window"},
        BadWindowLine{{"a.scene", "--keys", "1:r"}, "need --window"},
        BadWindowLine{{"a.scene", "--snapshot-messages", "m.png"}, "need --window"},
        BadWindowLine{{"a.scene", "--window", "--ticks", "1,2"}, "--ticks takes one tick"},
        BadWindowLine{{"a.scene", "--window", "--ticks", "-1"}, "--ticks takes one tick"},
        BadWindowLine{{"a.scene", "--window", "--keys", "3:jump"}, "--keys takes presses"},
        BadWindowLine{{"a.scene", "--window", "--frames", "3"}, "writes no animation or frames"},
        BadWindowLine{{"a.scene", "--window", "-o", "a.webp"}, "writes no animation or frames"},
        BadWindowLine{{"a.scene", "--window", "--stills"}, "writes no animation or frames"},
        BadWindowLine{{"a.scene", "--window", "--print-script"}, "either --window or"}));

}  // namespace
