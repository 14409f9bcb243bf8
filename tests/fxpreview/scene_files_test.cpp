// The files a scene reads, and the watch that tells the window to reload them.
#include "scene_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.h"

namespace {

using fxhost::FileWatch;

// The list starts with the scene itself, then the background, then the sprites in file order.
// Relative names are joined to the scene's folder, "/abs/leaf.png" stays as it is, and
// "builtin:dust" drops out because nothing on disk stands behind it.
TEST(SceneFiles, AreTheSceneAndItsPictureFilesAsOpened) {
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 64 48\nbackground sky.png\nsprite 1 2 builtin:dust\nsprite 2 4 /abs/leaf.png\n"
        "sprite 3 1 sub/petal one.png\nplugin fallpetal\nticks 3\n",
        "scenes/a.scene");
    EXPECT_EQ(fxhost::SceneFiles(scene, "scenes/a.scene"),
              (std::vector<std::string>{"scenes/a.scene", "scenes/sky.png", "/abs/leaf.png",
                                        "scenes/sub/petal one.png"}));
}

TEST(SceneFiles, FlatAndBuiltInBackgroundsAreNoFiles) {
    for (const char* background : {"#102030", "builtin:landscape"}) {
        const fxhost::Scene scene = fxhost::ParseScene(
            std::string("screen 64 48\nbackground ") + background + "\nplugin x\nticks 3\n",
            "builtin:x");
        EXPECT_TRUE(fxhost::SceneFiles(scene, "").empty()) << background;
    }
}

TEST(FileWatch, SeesWritesAppearancesAndRemovalsOnce) {
    hosttest::ScratchDirectory dir;
    const std::string scene = dir.File("a.scene"), picture = dir.File("b.png");
    hosttest::WriteText(scene, "one");
    FileWatch watch;
    watch.Watch({scene, picture});
    EXPECT_FALSE(watch.Changed()) << "nothing happened yet";

    // Same size and the same time stamp, as two saves within a second can leave it: the
    // content tells.
    const auto before = std::filesystem::last_write_time(scene);
    hosttest::WriteText(scene, "two");
    // The write gave the file a new time stamp, so the old one has to be put back after it. As
    // "one" and "two" are both three bytes long, only the bytes themselves still differ.
    std::filesystem::last_write_time(scene, before);
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed()) << "a change is told once";
    hosttest::WriteText(scene, "two");
    EXPECT_FALSE(watch.Changed()) << "written again as it was: no change";

    hosttest::WriteText(picture, "new");
    EXPECT_TRUE(watch.Changed()) << "a named file that appears";
    std::filesystem::remove(scene);
    // The call on the picture's appearance has already taken that change in, so the removal of the
    // scene is the only difference left to report here.
    EXPECT_TRUE(watch.Changed()) << "a file that vanishes";
    EXPECT_FALSE(watch.Changed());
}

TEST(FileWatch, AddsAFileOnceFromItsPresentState) {
    hosttest::ScratchDirectory dir;
    const std::string petal = dir.File("petal.png");
    hosttest::WriteText(petal, "old");
    FileWatch watch;
    watch.Watch({});
    watch.Add(petal);
    EXPECT_FALSE(watch.Changed()) << "as it was when added";
    hosttest::WriteText(petal, "newer");
    // Had this second Add taken a fresh stamp, "newer" would become the known state and the
    // Changed below would miss the write.
    watch.Add(petal);  // already watched: its old stamp stays
    EXPECT_TRUE(watch.Changed());
}

}  // namespace
