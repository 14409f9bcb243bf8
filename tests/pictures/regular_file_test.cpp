// Whole files read as pictures and scenes are: only regular files, and never more bytes than
// the cap, counted as they arrive.
#include "regular_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fifo.h"
#include "regular_file_reader.h"
#include "test_files.h"

namespace {

using fxhost::ReadCapped;
using fxhost::ReadRegularFile;

// A source that never ends, as a device or a pipe that keeps writing.
int64_t Endless(uint8_t* into, size_t count, std::string&) {
    std::fill(into, into + count, uint8_t{'z'});
    return static_cast<int64_t>(count);
}

// A source of exactly `total` bytes, handed out a few at a time.
fxhost::ReadSome Finite(size_t total, size_t step) {
    return [total, step, given = size_t{0}](uint8_t* into, size_t count, std::string&) mutable {
        const size_t now = std::min({count, step, total - given});
        std::fill(into, into + now, uint8_t{'a'});
        given += now;
        return static_cast<int64_t>(now);
    };
}

TEST(ReadCapped, StopsAtTheCapCountingBytesAsTheyArrive) {
    const struct {
        const char* what;
        fxhost::ReadSome read;
        uint64_t cap;
        bool read_ok;
        size_t size;
        const char* error;
    } cases[] = {
        {"endless", Endless, 1000000, false, 0, "larger than 1000000 bytes"},
        {"exactly the cap", Finite(300000, 7777), 300000, true, 300000, ""},
        {"one byte over", Finite(300001, 65536), 300000, false, 0, "larger than 300000 bytes"},
        {"empty", Finite(0, 1), 10, true, 0, ""},
        {"cap 0, one byte", Finite(1, 1), 0, false, 0, "larger than 0 bytes"},
        {"failing",
         [](uint8_t*, size_t, std::string& why) -> int64_t {
             why = "read error: gone";
             return -1;
         },
         10, false, 0, "read error: gone"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes{1, 2, 3};
        std::string error;
        EXPECT_EQ(ReadCapped(c.read, c.cap, bytes, error), c.read_ok) << c.what;
        EXPECT_EQ(bytes.size(), c.size) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(ReadRegularFile, ReadsARegularFileWhole) {
    hosttest::ScratchDirectory dir;
    const std::string text(200000, 'x');
    hosttest::WriteText(dir.File("a.txt"), text);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ReadRegularFile(dir.File("a.txt"), 200000, bytes, error)) << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    EXPECT_FALSE(ReadRegularFile(dir.File("a.txt"), 199999, bytes, error));
    EXPECT_EQ(error, "larger than 199999 bytes");
}

// Each is refused by what it is, at once: a FIFO without a writer is not waited on.
TEST(ReadRegularFile, RefusesWhatIsNoRegularFile) {
    hosttest::ScratchDirectory dir;
    ASSERT_TRUE(hosttest::MakeFifo(dir.File("pipe")));
    hosttest::WriteText(dir.File("a.png"), "x");
    using namespace std::string_literals;
    const struct {
        std::string name;
        const char* error;
    } cases[] = {
        {dir.File("pipe"), "is a FIFO (named pipe), not a regular file"},
        {"/dev/zero", "is a character device, not a regular file"},
        {"/dev/null", "is a character device, not a regular file"},
        {dir.path(), "is a directory"},
        {dir.File("none"), "No such file or directory"},
        // The system would open "a.png", the name cut at its NUL.
        {dir.File("a.png\0.txt"s), "the name holds a NUL byte at byte "},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(ReadRegularFile(c.name, 1 << 20, bytes, error)) << c.name;
        EXPECT_THAT(error, ::testing::StartsWith(c.error)) << c.name;
        EXPECT_TRUE(bytes.empty());
    }
}

}  // namespace
