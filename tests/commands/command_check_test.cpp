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
        // DEL is a control byte: escaped, as are bytes that are no UTF-8.
        OneFinding{"fallpetal", std::string("\x7f"), Kind::unknownLetter, 0, "\x7f", 0,
                   "'\\x7f' is no fallpetal command"},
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
        // Forty digits are shown whole; a thousand are cut to 40 with their count.
        OneFinding{"agedfilm", "s,1,3,2,25,50," + std::string(40, '9'), Kind::wrapped, 6,
                   std::string(40, '9'), -1,
                   "(dust sprite) " + std::string(40, '9') +
                       " is beyond 32 bits: the plug-in "
                       "reads -1"},
        // A value that wraps to 0 has no sign to lose.
        OneFinding{"fallpetal", "t,4294967296,0,0,0,0", Kind::wrapped, 1, "4294967296", 0,
                   "4294967296 is beyond 32 bits: the plug-in reads 0"},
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
        // A letter alone: nothing after its NUL is read.
        OneFinding{"fallpetal", "i", Kind::missingValues, 1, "", 0,
                   "layers 0 to 2 have no picture"},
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

namespace fxcommands {
namespace {

std::vector<Kind> KindsOf(const std::vector<Finding>& findings) {
    std::vector<Kind> kinds;
    for (const Finding& f : findings) kinds.push_back(f.kind);
    return kinds;
}

std::string TextsOf(const std::vector<Finding>& findings) {
    std::string texts;
    for (const Finding& f : findings) texts += f.text + "\n";
    return texts;
}

// Only a value that changes sign is said to: one that wraps to 0 or keeps its sign is not.
TEST(CommandCheck, SaysOfTheOtherSignOnlyWhenTheSignChanges) {
    for (const char* command : {"t,4294967296,0,0,0,0", "t,-4294967296,0,0,0,0",
                                "t,4294967297,0,0,0,0", "t,-4294967297,0,0,0,0"}) {
        const std::vector<Finding> findings = CheckCommand("fallpetal", command);
        ASSERT_EQ(KindsOf(findings), std::vector<Kind>{Kind::wrapped}) << command;
        EXPECT_EQ(findings[0].text.find("other sign"), std::string::npos) << findings[0].text;
    }
    const std::vector<Finding> flipped = CheckCommand("fallpetal", "t,-2147483649,0,0,0,0");
    ASSERT_EQ(flipped.size(), 1u);
    EXPECT_NE(flipped[0].text.find("reads 2147483647, of the other sign"), std::string::npos)
        << flipped[0].text;
}

// A digit right after the letter is the separator: lost from the first value, even when it is
// the whole rest of the command.
TEST(CommandCheck, ADigitInTheSeparatorsPlaceIsReported) {
    const std::vector<Finding> findings = CheckCommand("fallpetal", "s5");
    EXPECT_EQ(KindsOf(findings), (std::vector<Kind>{Kind::oddSeparator, Kind::emptyValue,
                                                    Kind::countsAsAnother, Kind::missingValues}))
        << TextsOf(findings);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].position, 1);
    EXPECT_EQ(findings[0].text,
              "character 2, '5', is the separator after the letter and never read: the values "
              "start after it");
    EXPECT_EQ(KindsOf(CheckCommand("agedfilm", "s-")).front(), Kind::oddSeparator);
}

// Valid UTF-8 is shown as itself, control characters and invalid bytes as \xNN; a cut never
// splits a character.
TEST(CommandCheck, ShowsValidUtf8AsItselfAndEscapesTheRest) {
    struct Case {
        std::string command;
        std::string says;
    };
    const Case cases[] = {
        {"ß,1", "'ß' is no fallpetal command"},
        {"é", "'é' is no fallpetal command"},
        {"p,花びら", "'花びら' is ignored: 'p' takes no values"},
        {"p,🌸", "'🌸' is ignored"},
        {"p,\x7f\x1b[2J", "'\\x7f\\x1b[2J' is ignored"},
        {"p,\xc2\x85", "'\\xc2\\x85' is ignored"},                    // NEL, a C1 control
        {"p,\xe2\x80\xa8", "'\\xe2\\x80\\xa8' is ignored"},           // the line separator
        {"p,\xe3\x81", "'\\xe3\\x81' is ignored"},                    // a character cut short
        {"p,\xc0\xaf", "'\\xc0\\xaf' is ignored"},                    // an overlong '/'
        {"p,\xed\xa0\x80", "'\\xed\\xa0\\x80' is ignored"},           // a surrogate
        {"p,\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80' is ignored"},  // beyond U+10FFFF
        // 13 characters of 3 bytes are 39 bytes; the 14th would pass 40: the cut is before it.
        {"p,花花花花花花花花花花花花花花", "'花花花花花花花花花花花花花'... is ignored"},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = CheckCommand("fallpetal", c.command);
        ASSERT_EQ(findings.size(), 1u) << c.command << "\n" << TextsOf(findings);
        EXPECT_EQ(findings[0].text.find(c.says), 0u) << findings[0].text;
    }
}

// A full-width character typed by an input method: one finding names it and its ASCII twin,
// in place of the findings it causes; those before it stay.
TEST(CommandCheck, NamesTheFirstFullWidthCharacterOnce) {
    struct Case {
        const char* plugin;
        std::string command;
        std::vector<Kind> kinds;
        std::string says;
    };
    const Case cases[] = {
        {"fallpetal",
         "s，4，2，1，14，3",
         {Kind::fullWidth},
         "'，' (U+FF0C) is a full-width comma: use ',' (the command holds 5 full-width "
         "characters)"},
        {"fallpetal", "ｓ,4", {Kind::fullWidth}, "'ｓ' (U+FF53) is a full-width letter s: use 's'"},
        {"agedfilm",
         "s,1,3,2,25,50,１０",
         {Kind::fullWidth},
         "'１' (U+FF11) is a full-width digit 1: use '1' (the command holds 2"},
        {"fallpetal",
         "s,5,2,1,12,3　",
         {Kind::fullWidth},
         "'　' (U+3000) is a full-width space (an ideographic space): use ' '"},
        {"fallpetal", "s｜4,2,1,14,3", {Kind::fullWidth}, "is a full-width vertical bar: use '|'"},
        {"fallpetal", "t,－5,0,0,0,0", {Kind::fullWidth}, "is a full-width minus sign: use '-'"},
        {"fallpetal", "Ｓ,1", {Kind::fullWidth}, "is a full-width capital S: use 'S'"},
        {"fallpetal", "t,1，2", {Kind::fullWidth}, "(U+FF0C)"},
        // A finding before the full-width character stays, in the order of the text.
        {"fallpetal", "s,0,2，1,14,3", {Kind::countsAsAnother, Kind::fullWidth}, "acts as 1"},
        // In picture file names, only the comma and the space are flagged.
        {"fallpetal", "i,ｐｅｔａｌ.png,4,b.png,4,c.png,4", {}, ""},
        {"fallpetal", "i,花.png，4,b.png,4,c.png,4", {Kind::fullWidth}, "full-width comma"},
        // A picture typed in full-width digits is a sprite number meant.
        {"fallpetal",
         "i,１０,4,11,4,12,4",
         {Kind::fullWidth},
         "'１' (U+FF11) is a full-width digit 1"},
        {"fallpetal", "i,a.png,4,－１,4,c.png,4", {Kind::fullWidth}, "full-width minus sign"},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = CheckCommand(c.plugin, c.command);
        EXPECT_EQ(KindsOf(findings), c.kinds) << c.command << "\n" << TextsOf(findings);
        if (findings.empty()) continue;
        EXPECT_NE(TextsOf(findings).find(c.says), std::string::npos) << TextsOf(findings);
    }
}

// Sprite numbers the scene's sprite lines do not declare: the layer or the dust shows nothing.
TEST(CommandCheck, ReportsSpritesNoSpriteLineDeclares) {
    const DeclaredSprites declared{10, 11};
    struct Case {
        const char* plugin;
        const char* command;
        std::vector<Kind> kinds;
        std::string says;
    };
    const Case cases[] = {
        {"fallpetal",
         "i,10,4,12,4,11,4",
         {Kind::undeclaredSprite},
         "value 3 (layer 1 sprite) 12 is declared by no sprite line: the layer shows nothing"},
        {"fallpetal",
         "i,7,4,8,4,9,4",
         {Kind::undeclaredSprite, Kind::undeclaredSprite, Kind::undeclaredSprite},
         "sprite) 9"},
        {"fallpetal", "i,10,4,11,4,10,4", {}, ""},
        // -1 is no picture, not a sprite.
        {"fallpetal", "i,-1,4,-1,4,-1,4", {}, ""},
        {"fallpetal", "i,a.png,4,b.png,4,c.png,4", {}, ""},
        {"agedfilm",
         "s,1,3,2,25,50,12",
         {Kind::undeclaredSprite},
         "value 6 (dust sprite) 12 is declared by no sprite line: no dust is drawn"},
        {"agedfilm", "s,1,3,2,25,50,10", {}, ""},
        // Without dust, or with the film off, the dust sprite is never drawn.
        {"agedfilm", "s,1,3,2,25,0,12", {}, ""},
        {"agedfilm", "s,-1,3,2,25,50,12", {}, ""},
        {"agedfilm", "s,-1", {}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = CheckCommand(c.plugin, c.command, &declared);
        EXPECT_EQ(KindsOf(findings), c.kinds) << c.command << "\n" << TextsOf(findings);
        EXPECT_NE(TextsOf(findings).find(c.says), std::string::npos) << TextsOf(findings);
        // Without the scene's sprites, no sprite is reported.
        for (const Finding& f : CheckCommand(c.plugin, c.command)) {
            EXPECT_NE(f.kind, Kind::undeclaredSprite) << f.text;
        }
    }
}

// A plugin line's argument is read as the plug-in's Initialize reads it, with the findings
// a command's value gets.
TEST(CommandCheck, ChecksThePluginArgumentAsACommandsValue) {
    const std::string digits(400, '9');
    const std::vector<Finding> argument = CheckArgument("agedfilm", digits);
    ASSERT_EQ(KindsOf(argument), std::vector<Kind>{Kind::wrapped}) << TextsOf(argument);
    const std::vector<Finding> command = CheckCommand("agedfilm", "s,1,3,2,25,50," + digits);
    ASSERT_EQ(command.size(), 1u);
    EXPECT_EQ(argument[0].read, command[0].read);
    const std::string shown = std::string(40, '9') + "... (400 characters) is beyond 32 bits";
    EXPECT_NE(argument[0].text.find("value 1 (every-draw flag) " + shown), std::string::npos)
        << argument[0].text;
    EXPECT_NE(command[0].text.find(shown), std::string::npos) << command[0].text;

    struct Case {
        const char* plugin;
        std::string argument;
        std::vector<Kind> kinds;
        std::string says;
    };
    const Case cases[] = {
        {"agedfilm", "0", {}, ""},
        {"agedfilm", "1", {}, ""},
        {"agedfilm", "", {}, ""},
        {"agedfilm", "-1", {}, ""},
        {"agedfilm", "1 x", {Kind::ignoredText}, "' x' after the every-draw flag is ignored"},
        {"agedfilm",
         "yes",
         {Kind::emptyValue, Kind::ignoredText},
         "value 1 (every-draw flag) has no digits before 'y'"},
        {"agedfilm", "１", {Kind::fullWidth}, "full-width digit 1"},
        {"fallpetal", "0", {Kind::ignoredText}, "'0' is ignored: fallpetal's Initialize reads no"},
        {"fallpetal", "", {}, ""},
        {"glitter", "1", {}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = CheckArgument(c.plugin, c.argument);
        EXPECT_EQ(KindsOf(findings), c.kinds) << c.argument << "\n" << TextsOf(findings);
        EXPECT_NE(TextsOf(findings).find(c.says), std::string::npos) << TextsOf(findings);
    }
}

}  // namespace
}  // namespace fxcommands
