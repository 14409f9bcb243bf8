// Picture names as a Windows game finds them: backslashes as separators, and names that differ
// only in case, looked up without reaching anything the name as written could not.
#include "picture_paths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_files.h"

namespace {

using fxhost::DirectoryOfFile;
using fxhost::ResolvePicturePath;

class PicturePaths : public ::testing::Test {
protected:
    PicturePaths() {
        std::filesystem::create_directories(dir.File("Scenes/Petals"));
        hosttest::WriteText(dir.File("Scenes/Petals/Sakura.PNG"), "x");
        hosttest::WriteText(dir.File("Scenes/sky.png"), "x");
        hosttest::WriteText(dir.File("top.png"), "x");
    }

    std::string Scenes() const { return dir.File("Scenes"); }

    hosttest::ScratchDirectory dir;
};

TEST_F(PicturePaths, NamesThatExistAreTakenAsWritten) {
    const auto found = ResolvePicturePath(Scenes(), "sky.png");
    EXPECT_EQ(found.path, Scenes() + "/sky.png");
    EXPECT_FALSE(found.foundIgnoringCase);
    EXPECT_EQ(ResolvePicturePath("", "sky.png").path, "sky.png");
    EXPECT_EQ(ResolvePicturePath(Scenes(), dir.File("top.png")).path, dir.File("top.png"));
}

TEST_F(PicturePaths, BackslashesSeparateDirectories) {
    const auto found = ResolvePicturePath(Scenes(), "Petals\\Sakura.PNG");
    EXPECT_EQ(found.path, Scenes() + "/Petals/Sakura.PNG");
    EXPECT_FALSE(found.foundIgnoringCase);
    EXPECT_EQ(ResolvePicturePath(Scenes(), "..\\top.png").path, Scenes() + "/../top.png");
}

TEST_F(PicturePaths, EachComponentIsMatchedIgnoringCase) {
    const auto found = ResolvePicturePath(Scenes(), "petals\\sakura.png");
    EXPECT_EQ(found.path, Scenes() + "/Petals/Sakura.PNG");
    EXPECT_TRUE(found.foundIgnoringCase);
    EXPECT_EQ(ResolvePicturePath(dir.path(), "scenes/SKY.png").path, Scenes() + "/sky.png");
    EXPECT_EQ(ResolvePicturePath("", dir.File("SCENES/Sky.Png")).path, Scenes() + "/sky.png");
}

// Every letter folds, the ends of the alphabet too; the characters just past them ('[', '`',
// '{', '@') are not letters and match only themselves.
TEST_F(PicturePaths, EveryLetterFromAToZFolds) {
    const struct {
        const char* file;
        const char* written;
        bool found;
    } cases[] = {
        {"Zebra.png", "zEBRA.PNG", true}, {"zz.png", "ZZ.png", true},  {"az.png", "AZ.png", true},
        {"Quiz.bmp", "QUIZ.BMP", true},   {"a[.png", "A{.png", false}, {"b@.png", "B`.png", false},
    };
    for (const auto& c : cases) {
        hosttest::WriteText(dir.File(c.file), "x");
        const auto found = ResolvePicturePath(dir.path(), c.written);
        EXPECT_EQ(found.path, c.found ? dir.File(c.file) : dir.File(c.written)) << c.written;
        EXPECT_EQ(found.foundIgnoringCase, c.found) << c.written;
    }
}

TEST_F(PicturePaths, SeveralMatchesTakeTheFirstInByteOrder) {
    hosttest::WriteText(dir.File("Scenes/SKY.png"), "x");
    EXPECT_EQ(ResolvePicturePath(Scenes(), "Sky.png").path, Scenes() + "/SKY.png");
}

// "." and ".." are never matched against entries, and nothing is found where the name as
// written leads nowhere.
TEST_F(PicturePaths, TheLookupReachesNothingNew) {
    const auto missing = ResolvePicturePath(Scenes(), "petals/none.png");
    EXPECT_EQ(missing.path, Scenes() + "/petals/none.png");
    EXPECT_FALSE(missing.foundIgnoringCase);
    EXPECT_EQ(ResolvePicturePath(Scenes(), "..\\TOP.png").path, Scenes() + "/../top.png");
    EXPECT_EQ(ResolvePicturePath(Scenes(), ".../top.png").path, Scenes() + "/.../top.png");
    EXPECT_EQ(ResolvePicturePath(Scenes(), "sky.png/x.png").path, Scenes() + "/sky.png/x.png");
}

// The scene's directory as this system spells paths: on POSIX only "/" separates, and a
// scene in "/" has "/" as its directory.
TEST(DirectoryOfFile, IsTheFilesParent) {
    const std::pair<const char*, const char*> cases[] = {
        {"scenes/a.scene", "scenes"}, {"a.scene", ""},    {"/a.scene", "/"},
        {"/x/y/a.scene", "/x/y"},     {"a\\b.scene", ""}, {"./a.scene", "."},
    };
    for (const auto& [path, directory] : cases) EXPECT_EQ(DirectoryOfFile(path), directory) << path;
    EXPECT_EQ(ResolvePicturePath(DirectoryOfFile("/a.scene"), "sky.png").path, "/sky.png");
}

// A picture is looked for beside the scene only: one of the same name in the current
// directory is never taken, whether the scene's own is there or missing.
TEST_F(PicturePaths, TheCurrentDirectoryIsNeverSearched) {
    const auto before = std::filesystem::current_path();
    hosttest::WriteText(dir.File("decoy.png"), "x");
    std::filesystem::current_path(dir.path());
    const std::string directory = DirectoryOfFile(Scenes() + "/a.scene");
    const auto missing = ResolvePicturePath(directory, "decoy.png");
    const auto missingIgnoringCase = ResolvePicturePath(directory, "DECOY.png");
    const auto own = ResolvePicturePath(directory, "sky.png");
    std::filesystem::current_path(before);
    EXPECT_EQ(missing.path, Scenes() + "/decoy.png");
    EXPECT_EQ(missingIgnoringCase.path, Scenes() + "/DECOY.png");
    EXPECT_EQ(own.path, Scenes() + "/sky.png");
}

}  // namespace
