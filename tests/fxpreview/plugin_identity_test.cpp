// A plug-in file is the plug-in it is named for: a library built as the other plug-in, put in
// its place, is refused with a message naming both, before anything is drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "plugin_loader.h"
#include "scene.h"
#include "stage.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(PluginIdentity, ALibraryBuiltAsTheOtherPluginIsRefused) {
    hosttest::ScratchDirectory dir;
    const std::string plugins = hosttest::PluginDirectory();
    fs::copy_file(plugins + "/" + fxhost::PluginFileName("agedfilm"),
                  dir.File(fxhost::PluginFileName("fallpetal")));
    fs::copy_file(plugins + "/" + fxhost::PluginFileName("agedfilm"),
                  dir.File(fxhost::PluginFileName("agedfilm")));
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 64 48\nplugin agedfilm 0\nplugin fallpetal\nticks 3\n", dir.File("a.scene"));
    fxhost::HostState& host = fxhost::ActiveHost();
    try {
        fxhost::Stage stage = fxhost::SetUpStage(scene, dir.path(), host);
        fxhost::TearDownStage(stage, host);
        FAIL() << "the other plug-in was taken";
    } catch (const fxhost::SceneError& e) {
        EXPECT_THAT(e.what(),
                    ::testing::HasSubstr(dir.File("libfallpetal.so") +
                                         " is the plug-in libagedfilm.so (by its exports), not "
                                         "libfallpetal.so"));
        EXPECT_THAT(e.what(), ::testing::StartsWith(dir.File("a.scene") + ":3: "));
    }
}

// The check reads the names the build gives the plug-ins: the real ones pass it.
TEST(PluginIdentity, EachPluginIsTakenUnderItsOwnName) {
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 64 48\nplugin agedfilm 0\nplugin fallpetal\nticks 3\n", "a.scene");
    fxhost::HostState& host = fxhost::ActiveHost();
    EXPECT_NO_THROW({
        fxhost::Stage stage = fxhost::SetUpStage(scene, hosttest::PluginDirectory(), host);
        EXPECT_EQ(stage.plugins.size(), 2u);
        fxhost::TearDownStage(stage, host);
    });
}

}  // namespace
