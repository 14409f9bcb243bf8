/*
 * Checks the reader that takes decimal integers one after another from a command string. ReadInt
 * returns a value and moves the cursor past the character that ended it; once that character is
 * the NUL, the cursor is exhausted and later reads give 0 without touching the text.
 * ArgumentCursor starts such a cursor behind the command letter and its separator.
 */
#include "read_int.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A heap copy of exactly strlen + 1 bytes, so that AddressSanitizer catches any read past
// the terminating NUL.
std::unique_ptr<char[]> ExactText(const std::string& text) {
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

struct ReadCase {
    std::string text;
    int32_t value;
    // Includes the character that ended the value: "123,45" gives 4, three digits and the comma.
    int consumed;
    bool hasNext;  // false: the first read consumed the NUL, the next is beyond the text
    int32_t nextValue;
};

class ReadIntTable : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadIntTable, ValueConsumptionAndNextRead) {
    const ReadCase& c = GetParam();
    auto text = ExactText(c.text);
    ReadCursor cursor = CursorAt(text.get());
    EXPECT_EQ(ReadInt(cursor), c.value);
    EXPECT_EQ(cursor.exhausted, !c.hasNext);
    // The position is compared only while text remains to be read.
    if (c.hasNext) {
        EXPECT_EQ(cursor.next - text.get(), c.consumed);
    }
    EXPECT_EQ(ReadInt(cursor), c.nextValue);
    // However often it is read, an exhausted cursor yields 0 and reads nothing.
    while (!cursor.exhausted) ReadInt(cursor);
    EXPECT_EQ(ReadInt(cursor), 0);
    // Reads on an exhausted cursor leave the last terminator, the NUL, in place.
    EXPECT_EQ(cursor.terminator, '\0');
}

// Only a leading minus is a sign. In "+5" the plus ends an empty value, giving 0 and then 5; in
// "--5" the second minus does the same, so the next read gives 5 and not -5. Values wrap on 32
// bits: 4294967297 is 2^32 + 1 and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ReadIntTable,
    testing::Values(ReadCase{"123,45", 123, 4, true, 45}, ReadCase{"-17,3", -17, 4, true, 3},
                    ReadCase{"", 0, 1, false, 0}, ReadCase{"-", 0, 2, false, 0},
                    ReadCase{"+5", 0, 1, true, 5}, ReadCase{" 5", 0, 1, true, 5},
                    ReadCase{"--5", 0, 2, true, 5}, ReadCase{"12a4", 12, 3, true, 4},
                    ReadCase{"0042", 42, 5, false, 0}, ReadCase{"4294967297", 1, 11, false, 0},
                    ReadCase{"2147483648", -2147483648, 11, false, 0},
                    ReadCase{"-2147483648", -2147483648, 12, false, 0}));

TEST(ReadInt, TerminatorIsTheCharacterBeforeTheCursor) {
    auto text = ExactText("7;8");
    ReadCursor cursor = CursorAt(text.get());
    EXPECT_EQ(ReadInt(cursor), 7);
    EXPECT_EQ(cursor.terminator, ';');
    EXPECT_EQ(ReadInt(cursor), 8);
    EXPECT_EQ(cursor.terminator, '\0');
    EXPECT_TRUE(cursor.exhausted);
}

// Two characters are skipped whatever they are. In "s,1, 2" the comma ends the 1, the blank then
// ends an empty value, giving 0, and 2 follows.
TEST(ArgumentCursor, ReadsFromCharacterTwoWithAnySeparatorAndBlanksEndingValues) {
    struct Case {
        std::string command;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {"s,1, 2", {1, 0, 2}},
        {"s|5;6", {5, 6}},
        {"sX10,3,2,8,5", {10, 3, 2, 8, 5}},
        {"s,", {0}},
    };
    for (const Case& c : cases) {
        auto text = ExactText(c.command);
        ReadCursor cursor = ArgumentCursor(text.get());
        for (int32_t expected : c.values) EXPECT_EQ(ReadInt(cursor), expected) << c.command;
        EXPECT_TRUE(cursor.exhausted) << c.command;
        EXPECT_EQ(ReadInt(cursor), 0) << c.command;
    }
}

TEST(ArgumentCursor, OneLetterOrEmptyOrNullCommandHasNoArguments) {
    // With fewer than two characters, position 2 lies beyond the NUL, so the cursor must start
    // exhausted; the exact-size copy exposes a read there.
    for (const char* command : {"p", ""}) {
        auto text = ExactText(command);
        ReadCursor cursor = ArgumentCursor(text.get());
        EXPECT_TRUE(cursor.exhausted);
        EXPECT_EQ(ReadInt(cursor), 0);
    }
    // A null command or text acts as one without values.
    ReadCursor none = ArgumentCursor(nullptr);
    EXPECT_EQ(ReadInt(none), 0);
    ReadCursor nullText = CursorAt(nullptr);
    EXPECT_EQ(ReadInt(nullText), 0);
}

}  // namespace
