// A run's files written all at once: a name the system would see cut at a NUL is refused
// before anything is written, so no other file is overwritten in its place.
#include "output_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "part_file.h"
#include "test_files.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CommitOutputFiles, NamesWithANulAreRefusedAndNothingIsWritten) {
    hosttest::ScratchDirectory dir;
    hosttest::WriteText(dir.File("victim.txt"), "keep me");
    const std::string withNul = dir.File("victim.txt") + std::string("\0.webp", 6);
    const std::vector<fxhost::OutputFile> files{{dir.File("good.png"), {1, 2, 3}},
                                                {withNul, {4, 5, 6}}};
    EXPECT_THAT([&] { fxhost::CommitOutputFiles(files); },
                ::testing::ThrowsMessage<std::runtime_error>(
                    ::testing::HasSubstr("the output name holds a NUL byte at byte " +
                                         std::to_string(dir.File("victim.txt").size() + 1))));
    EXPECT_EQ(Contents(dir.File("victim.txt")), "keep me");
    EXPECT_FALSE(hosttest::FileExists(dir.File("good.png")));
}

// A part file's target with a NUL reaches no system call (removing or renaming
// "victim.txt<NUL>.webp.…part" would reach victim.txt).
TEST(PartFiles, NamesWithANulReachNoSystemCall) {
    hosttest::ScratchDirectory dir;
    hosttest::WriteText(dir.File("victim.txt"), "keep me");
    const std::string withNul = dir.File("victim.txt") + std::string("\0.webp", 6);
    EXPECT_THAT([&] { fxhost::PartFile part(withNul); },
                ::testing::ThrowsMessage<std::runtime_error>(
                    ::testing::HasSubstr("the output name holds a NUL byte")));
    EXPECT_EQ(Contents(dir.File("victim.txt")), "keep me");
}

}  // namespace
