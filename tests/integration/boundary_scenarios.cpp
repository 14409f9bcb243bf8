// The boundary every host relies on, checked through the real plug-in binaries.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "plugin_library.h"

namespace {

using fakehost::Host;

// Runs the same checks against both plug-ins by name, then tests separately where they differ:
// whether finalize is exported and what initialize answers. Each test resets the fake host first,
// so the recorded calls are its own, and loads the plug-in before using the entry pointers.
class Boundary : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override { fakehost::ResetHost(); }
    PluginLibrary plugin;
};

TEST_P(Boundary, LoadsResolvesEntriesAndUnloadsRepeatedly) {
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(plugin.Load(GetParam())) << "the load notification must answer 1";
        EXPECT_NE(plugin.initialize, nullptr);
        EXPECT_NE(plugin.timer, nullptr);
        EXPECT_NE(plugin.draw, nullptr);
        EXPECT_NE(plugin.message, nullptr);
        EXPECT_TRUE(plugin.Unload());
    }
}

TEST_P(Boundary, InitializeBindsByNameAndAsksTheScreenSizeOnce) {
    ASSERT_TRUE(plugin.Load(GetParam()));
    Host().screenWidth = 320;
    Host().screenHeight = 200;
    plugin.initialize(nullptr);
    EXPECT_EQ(Host().calls, std::vector<std::string>{"OvraGetWindowSize"});
    plugin.initialize("0");
    // The list is not cleared in between, so a size of 2 means that the second initialize added
    // exactly one call.
    EXPECT_EQ(Host().calls.size(), 2u);
}

TEST_P(Boundary, UnknownCommandLetterIsIgnoredAndAnswersZero) {
    ASSERT_TRUE(plugin.Load(GetParam()));
    plugin.initialize(nullptr);
    // Letters are case-sensitive: "s" is a command, "S" is not. The 77 and "untouched" would
    // reveal a write to either answer.
    char command[] = "S,1,2,3";
    int32_t result = 77;
    char text[kMessageTextBytes] = "untouched";
    EXPECT_EQ(plugin.message(command, &result, text), 0);
    EXPECT_EQ(result, 77);
    EXPECT_STREQ(text, "untouched");
}

INSTANTIATE_TEST_SUITE_P(BothPlugins, Boundary, testing::Values("fallpetal", "agedfilm"));

TEST(BoundaryFallpetal, ExportsFinalizeAndInitializeAnswersNonZero) {
    fakehost::ResetHost();
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load("fallpetal"));
    ASSERT_NE(plugin.finalize, nullptr);
    EXPECT_NE(plugin.initialize(nullptr), 0);
}

TEST(BoundaryAgedfilm, InitializeAnswers256AndHasNoFinalize) {
    fakehost::ResetHost();
    PluginLibrary plugin;
    ASSERT_TRUE(plugin.Load("agedfilm"));
    EXPECT_EQ(plugin.finalize, nullptr);
    EXPECT_EQ(plugin.initialize("1"), 256);
    // A null argument must be accepted and give the same answer as "1".
    EXPECT_EQ(plugin.initialize(nullptr), 256);
    EXPECT_EQ(plugin.timer(), 1);
}

}  // namespace
