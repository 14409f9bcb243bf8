// A run's part files: made under names of their own, exclusively, never through a link or
// over a file that is there; renamed into place whole; removed only while they are the file
// the run made; and a failure named by the target and its folder, never by the part file.
#include "part_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "output_platform.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void Append(fxhost::PartFile& part, const std::string& text) {
    ASSERT_TRUE(part.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size()))
        << part.failure();
}

// Whatever is under the name already, a link to a file, a link to nowhere or a file, is not
// opened: the file it leads to keeps its bytes, and nothing is made where a link points.
TEST(ExclusiveFile, NeverOpensWhatIsThere) {
    hosttest::ScratchDirectory dir;
    hosttest::WriteText(dir.File("victim.txt"), "keep me");
    fs::create_symlink(dir.File("victim.txt"), dir.File("to-victim"));
    fs::create_symlink(dir.File("nowhere.txt"), dir.File("to-nowhere"));
    hosttest::WriteText(dir.File("there"), "mine");
    for (const char* name : {"to-victim", "to-nowhere", "there"}) {
        fxhost::ExclusiveFile::Failure failure;
        EXPECT_FALSE(fxhost::ExclusiveFile::Create(dir.File(name), failure)) << name;
        EXPECT_TRUE(failure.taken) << name;
    }
    EXPECT_EQ(Contents(dir.File("victim.txt")), "keep me");
    EXPECT_EQ(Contents(dir.File("there")), "mine");
    EXPECT_FALSE(hosttest::FileExists(dir.File("nowhere.txt")));
    EXPECT_EQ(Names(dir.path()),
              (std::vector<std::string>{"there", "to-nowhere", "to-victim", "victim.txt"}));
}

// Two writers of one target each have a part file of their own; each one renamed puts its
// whole file in place, and the last one renamed is what stays.
TEST(PartFile, TwoWritersOfOneTargetEachWriteTheirOwnFile) {
    hosttest::ScratchDirectory dir;
    const std::string target = dir.File("same.webp");
    fxhost::PartFile first(target);
    fxhost::PartFile second(target);
    EXPECT_NE(first.partName(), second.partName());
    EXPECT_THAT(first.partName(), ::testing::StartsWith(target + "."));
    EXPECT_THAT(first.partName(), ::testing::EndsWith(".part"));
    Append(first, "first, longer");
    Append(second, "second");
    second.Commit();
    EXPECT_EQ(Contents(target), "second");
    first.Commit();
    EXPECT_EQ(Contents(target), "first, longer");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"same.webp"}));
}

// A part file not committed is removed; but a file that another put under its name since is
// not the run's, and stays.
TEST(PartFile, RemovesOnlyTheFileItMade) {
    hosttest::ScratchDirectory dir;
    const std::string target = dir.File("out.webp");
    {
        fxhost::PartFile part(target);
        Append(part, "half");
    }
    EXPECT_TRUE(Names(dir.path()).empty());
    std::string planted;
    {
        fxhost::PartFile part(target);
        planted = part.partName();
        hosttest::WriteText(dir.File("other"), "another's");
        fs::rename(dir.File("other"), planted);
    }
    EXPECT_EQ(Contents(planted), "another's");
    EXPECT_FALSE(hosttest::FileExists(target));
}

// The overwritten bytes land where they were asked, within what was written; past it is a
// failure.
TEST(PartFile, OverwritesWithinWhatWasWritten) {
    hosttest::ScratchDirectory dir;
    fxhost::PartFile part(dir.File("a.bin"));
    Append(part, "abcdef");
    EXPECT_TRUE(part.Overwrite(2, reinterpret_cast<const uint8_t*>("XY"), 2));
    Append(part, "gh");
    EXPECT_EQ(part.size(), 8u);
    part.Commit();
    EXPECT_EQ(Contents(dir.File("a.bin")), "abXYefgh");
    fxhost::PartFile past(dir.File("b.bin"));
    Append(past, "ab");
    EXPECT_FALSE(past.Overwrite(1, reinterpret_cast<const uint8_t*>("XY"), 2));
    EXPECT_THROW(past.Commit(), std::runtime_error);
    EXPECT_FALSE(hosttest::FileExists(dir.File("b.bin")));
}

// A rename that fails (the target is a directory holding a file) names the target and its
// folder, leaves the directory as it was and the part file gone.
TEST(PartFile, AFailureNamesTheTargetAndItsFolder) {
    hosttest::ScratchDirectory dir;
    const std::string target = dir.File("taken.webp");
    fs::create_directories(target);
    hosttest::WriteText(target + "/inside", "x");
    fxhost::PartFile part(target);
    Append(part, "bytes");
    try {
        part.Commit();
        FAIL() << "the rename over a directory succeeded";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("cannot write '" + target + "' in folder '" +
                                                    dir.path() + "': "));
        EXPECT_THAT(e.what(), ::testing::Not(::testing::HasSubstr(".part")));
    }
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"taken.webp"}));
    EXPECT_EQ(Contents(target + "/inside"), "x");
}

TEST(PartFile, FoldersAsMessagesNameThem) {
    EXPECT_EQ(fxhost::FolderOf("out/a.webp"), "out");
    EXPECT_EQ(fxhost::FolderOf("a.webp"), "");
    EXPECT_EQ(fxhost::FolderOf("/a.webp"), "/");
    EXPECT_EQ(fxhost::FolderOf("C:\\games\\out\\a.webp"), "C:\\games\\out");
    EXPECT_EQ(fxhost::CannotWriteMessage("a.webp", "file too large"),
              "cannot write 'a.webp' in the current folder: file too large");
}

}  // namespace
