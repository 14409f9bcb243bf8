/*
 * Tests the checker of plug-in commands: CheckCommand must give the expected finding for a faulty
 * command and none for a well-formed one, and PictureFiles must list the files an "i" command
 * loads. Two tables pin single commands, one row per test; the tests after them cover what a row
 * cannot, such as agreement with ReadInt, the order of several findings and the length of their
 * texts. The tests share no state, so they can run in any order.
 */
#include "command_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read_int.h"

namespace fxcommands {
namespace {

using Kind = FindingKind;

// A command and the one finding it must give: its kind, the value it names, the value as
// written and as read, and a part of its text.
struct OneFinding {
    const char* plugin;
    std::string command;
    Kind kind;
    // Counted from 1 after the letter; 0 when the finding belongs to no single value, as with a
    // wrong letter or surplus text. For missing values it is the first one absent: "s,5,2" gives
    // 3.
    int32_t value;
    // Uncut, unlike the finding's text: the row with a thousand digits expects all of them here,
    // while its text shows 40.
    std::string written;
    int32_t read;
    std::string says;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row by plug-in and
// command instead of dumping the struct's bytes.
void PrintTo(const OneFinding& c, std::ostream* out) {
    *out << c.plugin << " '" << c.command << "'";
}

class OneFindingCase : public testing::TestWithParam<OneFinding> {};

TEST_P(OneFindingCase, GivesExactlyThatFinding) {
    const OneFinding& c = GetParam();
    const std::vector<Finding> findings = CheckCommand(c.plugin, c.command);
    // ASSERT rather than EXPECT: with no finding, going on to findings[0] would read past an empty
    // vector.
    ASSERT_EQ(findings.size(), 1u) << (findings.empty() ? "" : findings[0].text);
    const Finding& f = findings[0];
    EXPECT_EQ(f.kind, c.kind) << f.text;
    EXPECT_EQ(f.value, c.value) << f.text;
    EXPECT_EQ(f.written, c.written) << f.text;
    EXPECT_EQ(f.read, c.read) << f.text;
    EXPECT_NE(f.text.find(c.says), std::string::npos) << f.text;
}

// Wrapped values are the written number modulo 2^32, taken as signed: 4294967297 gives 1, and
// 99999999999 less 23 times 4294967296 gives 1215752191. Rows with odd separators have one comma
// field fewer, to stay at a single finding: in "t,1, 2,0,0" the blank ends an empty value 2, the 2
// becomes value 3, and the five values of "t" are complete. The row with a NUL passes its length,
// 15, since a string made from the bare literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, OneFindingCase,
    testing::Values(
        // Letters.
        OneFinding{"fallpetal", "S,9,9,9,9,9", Kind::wrongCase, 0, "S", 0, "'s', lower case"},
        OneFinding{"agedfilm", "S,1,3,2,25,50,10", Kind::wrongCase, 0, "S", 0, "ignored"},
        OneFinding{"fallpetal", "z,1", Kind::unknownLetter, 0, "z", 0, "i s t g x e f n h p r"},
        OneFinding{"agedfilm", "x", Kind::unknownLetter, 0, "x", 0, "only letter: s"},
        OneFinding{"agedfilm", "g", Kind::unknownLetter, 0, "g", 0, "no agedfilm command"},
        OneFinding{"fallpetal", std::string("\xff,1"), Kind::unknownLetter, 0, "\xff", 0,
                   "'\\xff'"},
        OneFinding{"fallpetal", "", Kind::emptyCommand, 0, "", 0, "empty command"},
        // Values past 32 bits: written and read differ.
        OneFinding{"fallpetal", "s,99999999999999999999,1,0,0,0", Kind::wrapped, 1,
                   "99999999999999999999", 1661992959, "reads 1661992959"},
        OneFinding{"fallpetal", "t,-9999999999999,0,0,0,0", Kind::wrapped, 1, "-9999999999999",
                   -1316134911, "beyond 32 bits"},
        OneFinding{"fallpetal", "t,0,0,4294967297,0,0", Kind::wrapped, 3, "4294967297", 1,
                   "reads 1"},
        OneFinding{"fallpetal", "t,0,0,0,2147483648,0", Kind::wrapped, 4, "2147483648",
                   -2147483647 - 1, "of the other sign"},
        OneFinding{"agedfilm", "s,1,3,2,25,50,99999999999", Kind::wrapped, 6, "99999999999",
                   1215752191, "value 6 (dust sprite)"},
        // A thousand digits: the finding shows 40 of them and the count.
        OneFinding{"agedfilm", "s,1,3,2,25,50," + std::string(1000, '9'), Kind::wrapped, 6,
                   std::string(1000, '9'), -1,
                   std::string(40, '9') + "... (1000 characters) is beyond 32 bits"},
        // Values beyond the count, and missing ones.
        OneFinding{"fallpetal", "s,5,2,1,12,3,7", Kind::ignoredText, 0, ",7", 0,
                   "5 values of 's' is ignored"},
        OneFinding{"agedfilm", "s,1,3,2,25,50,10,4,4", Kind::ignoredText, 0, ",4,4", 0, "6 values"},
        OneFinding{"fallpetal", "p,1", Kind::ignoredText, 0, "1", 0, "takes no values"},
        OneFinding{"fallpetal", "s,5,2", Kind::missingValues, 3, "", 0,
                   "values 3 to 5 (wind, sway, spin) are missing: read as 0"},
        OneFinding{"agedfilm", "s,1,3,2,25,50", Kind::missingValues, 6, "", 0,
                   "value 6 (dust sprite) is missing"},
        OneFinding{"agedfilm", "s", Kind::missingValues, 1, "", 0, "values 1 to 6"},
        // How values are written.
        OneFinding{"fallpetal", "t,1, 2,0,0", Kind::emptyValue, 2, "", 0, "blanks are not skipped"},
        OneFinding{"fallpetal", "t,+5,0,0,0", Kind::emptyValue, 1, "", 0, "'+' is no sign"},
        OneFinding{"fallpetal", "t,12a4,0,0,0", Kind::oddSeparator, 1, "'a'", 12,
                   "as a comma does"},
        OneFinding{"fallpetal", "t55,0,0,0,0", Kind::oddSeparator, 0, "5", 0, "never read"},
        // Ranges.
        OneFinding{"fallpetal", "s,0,2,1,12,3", Kind::countsAsAnother, 1, "0", 0, "acts as 1"},
        OneFinding{"fallpetal", "s,5,-3,1,12,3", Kind::countsAsAnother, 2, "-3", -3,
                   "value 2 (speed) -3 acts as 1"},
        OneFinding{"agedfilm", "s,-5,3,2,25,50,10", Kind::countsAsAnother, 1, "-5", -5,
                   "off, as -1 does"},
        OneFinding{"agedfilm", "s,1,64,0,25,50,10", Kind::outOfRange, 2, "64", 64, "0..63"},
        OneFinding{"agedfilm", "s,1,-2,2,25,50,10", Kind::outOfRange, 2, "-2", -2, "wild noise"},
        OneFinding{"agedfilm", "s,1,3,70,25,50,10", Kind::outOfRange, 3, "70", 70, "0..63"},
        OneFinding{"agedfilm", "s,1,3,2,-20,50,10", Kind::countsAsAnother, 4, "-20", -20,
                   "no scratches"},
        OneFinding{"agedfilm", "s,1,3,2,-51,50,10", Kind::outOfRange, 4, "-51", -51,
                   "8, on every frame"},
        OneFinding{"agedfilm", "s,1,3,2,25,900,10", Kind::outOfRange, 5, "900", 900,
                   "outside 0..800"},
        OneFinding{"agedfilm", "s,1,40,30,25,50,10", Kind::tooStrongTogether, 0, "", 0,
                   "is 140, above 127"},
        // Pictures of "i".
        OneFinding{"fallpetal", "i,10,4", Kind::missingValues, 3, "", 0,
                   "layers 1 to 2 have no picture"},
        OneFinding{"fallpetal", "i,a.png,4,b.png,0,c.png,4", Kind::countsAsAnother, 4, "0", 0,
                   "value 4 (layer 1 cells) 0 acts as 1"},
        OneFinding{"fallpetal", "i,a.png,4,12,4,c.png,4", Kind::takenAsFile, 3, "12", 0,
                   "'12' is taken as a file name"},
        OneFinding{"fallpetal", "i,a.png,4,b.png,4,c.png", Kind::missingValues, 6, "", 0,
                   "'c.png' has no cell count"},
        OneFinding{"fallpetal", "i,a.png,4,b.png,4,c.png,4,d.png,4", Kind::ignoredText, 0,
                   ",d.png,4", 0, "after the three pairs"},
        OneFinding{"fallpetal", "i,10,4,11,4,12,4,13,4", Kind::ignoredText, 0, ",13,4", 0,
                   "after the three pairs"},
        OneFinding{"fallpetal", "i,a.png,4,,4,c.png,4", Kind::emptyValue, 3, "", 0,
                   "layer 1 picture has no name"},
        OneFinding{"fallpetal", "i,5000000000,4,11,4,12,4", Kind::wrapped, 1, "5000000000",
                   705032704, "layer 0 sprite"},
        // The plug-in sees a C text.
        OneFinding{"fallpetal", std::string("s,5,2,1,12,3\0,9", 15), Kind::cutAtNul, 0, ",9", 0,
                   "NUL at byte 13"}));

// Commands the plug-ins take as meant give no finding.
class CleanCase : public testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(CleanCase, GivesNoFinding) {
    const auto& [plugin, command] = GetParam();
    const std::vector<Finding> findings = CheckCommand(plugin, command);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // vector.
    EXPECT_TRUE(findings.empty()) << findings.front().text;
}

// Several rows sit just inside a limit that the first table crosses: 63 passes for the second
// agedfilm value where 64 is out of range, and one trailing comma passes where ",7" is surplus.
// "s,-1" needs no further values, though "s" with other values reports the missing ones. The last
// row has a wrong-case letter but no finding, as its plug-in is unknown.
INSTANTIATE_TEST_SUITE_P(
    Table, CleanCase,
    testing::Values(
        std::pair{"fallpetal", "s,5,2,1,12,3"}, std::pair{"fallpetal", "s|10,3,2,8,5"},
        std::pair{"fallpetal", "s,5,2,1,12,3,"}, std::pair{"fallpetal", "t,0,1,0,0,0"},
        std::pair{"fallpetal", "t,-20,0,-4,0,-5"}, std::pair{"fallpetal", "s,1,1,-2147483648,0,0"},
        std::pair{"fallpetal", "i,builtin:petal-large,12,builtin:petal-medium,12,b.png,12"},
        std::pair{"fallpetal", "i,10,4,11,4,12,4"}, std::pair{"fallpetal", "g"},
        std::pair{"fallpetal", "p"}, std::pair{"fallpetal", "x,"},
        std::pair{"agedfilm", "s,1,6,4,100,200,10"}, std::pair{"agedfilm", "s,2,8,6,150,300,10"},
        std::pair{"agedfilm", "s,-1"}, std::pair{"agedfilm", "s,-1,0,0,0,0,10"},
        std::pair{"agedfilm", "s,0,63,0,800,0,10"}, std::pair{"agedfilm", "s,0,3,0,0,0,10"},
        // A plug-in the checker does not know.
        std::pair{"glitter", "S,9"}));

// Every value the checker reports as read is what ReadInt reads at that place of the text.
TEST(CommandCheck, ReportsValuesAsReadIntReadsThem) {
    // Six values, not five: the 'a' in 12a4 separates as a comma does, giving 12 and 4, and the
    // doubled comma leaves an empty value.
    const std::string command = "t,99999999999,-77777777777,12a4,,2147483648";
    ReadCursor cursor = ArgumentCursor(command.c_str());
    std::vector<int32_t> read;
    for (int i = 0; i < 6; ++i) read.push_back(ReadInt(cursor));
    for (const Finding& f : CheckCommand("fallpetal", command)) {
        if (f.kind != Kind::wrapped) continue;
        // Value numbers start at 1 and the vector at 0; a number below 1 would turn into a huge
        // index after the cast.
        ASSERT_GE(f.value, 1);
        EXPECT_EQ(f.read, read[static_cast<size_t>(f.value - 1)]) << f.text;
    }
}

// Several mistakes in one command are all reported, in the order of the text.
TEST(CommandCheck, ReportsEveryMistakeInTextOrder) {
    // By value: 0 acts as 1, 99999999999 wraps, the blank makes value 3 empty, and the 3 after it
    // becomes value 4, so that only value 5 is missing.
    const std::vector<Finding> findings = CheckCommand("fallpetal", "s,0,99999999999, 3");
    std::vector<Kind> kinds;
    for (const Finding& f : findings) kinds.push_back(f.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::countsAsAnother, Kind::wrapped, Kind::emptyValue,
                                        Kind::missingValues}));
    for (size_t i = 1; i < findings.size(); ++i) {
        // Equal positions are allowed, as two findings may point at the same place.
        EXPECT_LE(findings[i - 1].position, findings[i].position);
    }
}

TEST(CommandCheck, KnowsBothPlugins) {
    EXPECT_TRUE(IsCheckedPlugin("fallpetal"));
    EXPECT_TRUE(IsCheckedPlugin("agedfilm"));
    // Names are matched with their case.
    EXPECT_FALSE(IsCheckedPlugin("Fallpetal"));
    EXPECT_FALSE(IsCheckedPlugin(""));
}

// Texts stay one printable, short line whatever bytes the command holds, however long its
// values are.
TEST(CommandCheck, TextsArePrintableAndShort) {
    // The five values of "s" are complete here, so the control bytes, the newline, the byte 0x80
    // and the digits added below are all surplus text that a finding has to quote.
    std::string command = "s,1,2,3,4,5";
    command += std::string(500, '\x01');
    command += "\n\x80";
    command += ",t," + std::string(2000, '9');
    for (const char* letter : {"s", "t", "i"}) {
        // Puts 3000 digits into value 2, which a text under 300 characters can only show
        // shortened.
        const std::string longValue = std::string(letter) + ",1," + std::string(3000, '8');
        for (const Finding& f : CheckCommand("fallpetal", longValue)) {
            EXPECT_LT(f.text.size(), 300u) << f.text;
        }
    }
    for (const Finding& f : CheckCommand("fallpetal", command)) {
        EXPECT_LT(f.text.size(), 300u);
        // Both bounds are needed for 0x80: as a signed char it is negative and fails the first, as
        // an unsigned one it is 128 and fails the second.
        for (const char c : f.text) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << f.text;
    }
}

// The files "i" has AllocDIB load, as the plug-in splits its text; none for sprite numbers.
TEST(PictureFiles, AreTheNamesThePluginLoads) {
    using Names = std::vector<std::string>;
    // The 12 is a file name here, in a command that begins with a name; in "i,10,4,11,4,12,4"
    // below it is a sprite number and no file is listed. A blank inside a name is kept.
    EXPECT_EQ(PictureFiles("fallpetal", "i,a.png,4,pics\\b c.png,4,12,4"),
              (Names{"a.png", "pics\\b c.png", "12"}));
    EXPECT_EQ(PictureFiles("fallpetal", "i,a.png,4"), (Names{"a.png"}));
    // The comma after the count opens a second pair, whose empty name is listed too; without that
    // comma there is one name.
    EXPECT_EQ(PictureFiles("fallpetal", "i,a.png,4,"), (Names{"a.png", ""}));
    EXPECT_EQ(PictureFiles("fallpetal", "i,a.png"), (Names{"a.png"}));
    // Only three pairs are taken, so d.png is not listed.
    EXPECT_EQ(PictureFiles("fallpetal", "i,a.png,4,b.png,4,c.png,4,d.png,4"),
              (Names{"a.png", "b.png", "c.png"}));
    EXPECT_EQ(PictureFiles("fallpetal", "i,10,4,11,4,12,4"), Names{});
    EXPECT_EQ(PictureFiles("fallpetal", "s,5,2,1,12,3"), Names{});
    EXPECT_EQ(PictureFiles("agedfilm", "i,a.png,4"), Names{});
}

}  // namespace
}  // namespace fxcommands
