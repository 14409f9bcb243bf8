// fxpreview's command line.
#include "preview_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using fxhost::CopyForm;
using fxhost::ParsePreviewOptions;
using fxhost::PreviewOptions;

// The short -o is used here; the refused command lines further down also use --output, and
// messages about a missing value or scene file name the long form.
TEST(PreviewOptions, ReadsEveryOption) {
    // The frame list is one argument even with a space in it, as a shell would pass it when
    // quoted. A comma followed by a space counts as one separator, so "0,30, 60" gives three ticks
    // and no empty entry.
    const PreviewOptions o = ParsePreviewOptions(
        {"my.scene", "-o", "a.webp", "--frames", "0,30, 60", "--plugin-dir", "plugins"});
    EXPECT_EQ(o.scenePath, "my.scene");
    EXPECT_EQ(o.output, "a.webp");
    EXPECT_EQ(o.pngFrames, (std::vector<int32_t>{0, 30, 60}));
    EXPECT_EQ(o.pluginDirectory, "plugins");
    EXPECT_FALSE(o.help);
}

TEST(PreviewOptions, ReadsTheAnimationAndOutputChoices) {
    // The defaults are checked first because the later checks are departures from them: quality 97
    // with the grain kept.
    const PreviewOptions defaults = ParsePreviewOptions({"my.scene"});
    EXPECT_EQ(defaults.animation.quality, 97);
    EXPECT_TRUE(defaults.animation.keepGrain);
    // The flags are joined with "or", so a single one that is on by default fails the check,
    // though the failure does not tell which.
    EXPECT_FALSE(defaults.animation.lossless || defaults.animation.draft || defaults.stills ||
                 defaults.printScript);
    // 0 stands for a thread count that was not given. It cannot be asked for, since --threads
    // takes 1 to 64.
    EXPECT_EQ(defaults.animation.threads, 0);
    // The other encodings: smoothed (quality 80 unless given), near-lossless; a draft is
    // smoothed unless a quality is given.
    const PreviewOptions smooth = ParsePreviewOptions({"my.scene", "--smooth"});
    EXPECT_FALSE(smooth.animation.keepGrain);
    EXPECT_EQ(smooth.animation.quality, 80);
    EXPECT_EQ(ParsePreviewOptions({"my.scene", "--smooth", "--quality", "60"}).animation.quality,
              60);
    // One option sets two fields: the lossless switch goes on, and the level is kept in
    // nearLossless rather than in quality.
    const PreviewOptions near = ParsePreviewOptions({"my.scene", "--near-lossless", "60"});
    EXPECT_TRUE(near.animation.lossless);
    EXPECT_EQ(near.animation.nearLossless, 60);
    const PreviewOptions draft = ParsePreviewOptions({"my.scene", "--draft"});
    EXPECT_FALSE(draft.animation.keepGrain);
    EXPECT_EQ(draft.animation.quality, 80);
    // Naming a quality brings the grain back, so --draft with 97 keeps it where --draft alone
    // smooths. With --smooth the grain goes as a choice of its own, and a quality changes only the
    // number.
    EXPECT_TRUE(
        ParsePreviewOptions({"my.scene", "--draft", "--quality", "97"}).animation.keepGrain);

    // Quality 0 is the lowest value allowed and must not be mistaken for one not given. It also
    // stands before --draft, whose own 80 must not replace it.
    const PreviewOptions o = ParsePreviewOptions(
        {"my.scene", "--quality", "0", "--draft", "--threads", "3", "--stills", "--print-script"});
    EXPECT_EQ(o.animation.quality, 0);
    EXPECT_TRUE(o.animation.draft);
    EXPECT_EQ(o.animation.threads, 3);
    EXPECT_TRUE(o.stills);
    EXPECT_TRUE(o.printScript);
    // The field stays empty even with --print-script, so no copy hints is a state apart from both
    // forms.
    EXPECT_FALSE(o.copyHints.has_value());
    EXPECT_EQ(ParsePreviewOptions({"a.scene", "--print-script", "--copy-hints", "cmd"}).copyHints,
              CopyForm::windows);
    EXPECT_EQ(ParsePreviewOptions({"a.scene", "--print-script", "--copy-hints", "sh"}).copyHints,
              CopyForm::posix);
    // The first line names a form that does not exist, the second asks for hints without
    // --print-script. The element type is spelled out because the loop cannot deduce it from bare
    // nested braces.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"a.scene", "--print-script", "--copy-hints", "bash"},
          std::vector<std::string>{"a.scene", "--copy-hints", "cmd"}}) {
        EXPECT_THROW(ParsePreviewOptions(wrong), std::invalid_argument);
    }
    // No scene file is needed for these options, and a draft may be lossless. The next check takes
    // 100, the top of the quality range; 101 is refused below.
    EXPECT_TRUE(ParsePreviewOptions({"--lossless", "--draft"}).animation.lossless);
    EXPECT_EQ(ParsePreviewOptions({"--quality", "100"}).animation.quality, 100);
}

// Without an encoding asked for, each run chooses between lossy and lossless; --lossy,
// --quality and --smooth force lossy, --lossless and --near-lossless lossless.
TEST(PreviewOptions, AnEncodingIsChosenUnlessOneIsAskedFor) {
    // Each row gives the arguments, whether the run chooses, and the lossless flag. Where the run
    // chooses, lossless stays false: it is only the starting value, not a decision for lossy.
    const struct {
        std::vector<std::string> arguments;
        bool chooses;
        bool lossless;
    } cases[] = {
        {{"a.scene"}, true, false},
        {{"a.scene", "--draft"}, true, false},
        {{"a.scene", "--threads", "2"}, true, false},
        {{"a.scene", "--lossy"}, false, false},
        {{"a.scene", "--quality", "90"}, false, false},
        {{"a.scene", "--smooth"}, false, false},
        {{"a.scene", "--lossy", "--draft"}, false, false},
        {{"a.scene", "--lossless"}, false, true},
        {{"a.scene", "--near-lossless", "40"}, false, true},
    };
    for (const auto& c : cases) {
        const PreviewOptions o = ParsePreviewOptions(c.arguments);
        // The last argument labels a failure, which for an option with a value is the value, such
        // as 90.
        EXPECT_EQ(o.animation.chooseEncoding, c.chooses) << c.arguments.back();
        EXPECT_EQ(o.animation.lossless, c.lossless) << c.arguments.back();
    }
    // Asking for --lossy switches off the choice and nothing else: quality and grain keep their
    // defaults, unlike with --smooth.
    const PreviewOptions lossy = ParsePreviewOptions({"a.scene", "--lossy"});
    EXPECT_EQ(lossy.animation.quality, 97);
    EXPECT_TRUE(lossy.animation.keepGrain);
}

// Ranges, ranges with a step and single ticks, in any mix.
TEST(PreviewOptions, FramesTakeRangesAndSteps) {
    // Both ends of a range belong to it, and a step counts from its start: 0-149/50 gives 0, 50
    // and 100, as 150 lies past the end. Ticks stay in the order written, so "2 0-1" gives 2, 0,
    // 1. Spaces, tabs, line ends and doubled commas all separate.
    const struct {
        const char* list;
        std::vector<int32_t> ticks;
    } cases[] = {
        {"0-4", {0, 1, 2, 3, 4}},
        {"0-149/50", {0, 50, 100}},
        {"10-20/5", {10, 15, 20}},
        {"7-7", {7}},
        {"3-4/9", {3}},
        {"1,3-5,8-12/2,99999", {1, 3, 4, 5, 8, 10, 12, 99999}},
        {"2 0-1", {2, 0, 1}},
        {"1\t2,,3-4\n", {1, 2, 3, 4}},
        // A step past the end of the range, as large as a step can be: no overflow.
        {"5-10/2147483647", {5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParsePreviewOptions({"a.scene", "--frames", c.list}).pngFrames, c.ticks)
            << c.list;
    }
    // 150 ticks, not 149, because tick 0 and tick 149 both count.
    EXPECT_EQ(ParsePreviewOptions({"a.scene", "--frames", "0-149"}).pngFrames.size(), 150u);
}

TEST(PreviewOptions, SeedTakesTheWholeUnsignedRange) {
    EXPECT_FALSE(ParsePreviewOptions({"a.scene"}).seed.has_value());
    // An empty optional never equals a number, so this also shows that seed 0 is held as given and
    // not taken for a missing one.
    EXPECT_EQ(ParsePreviewOptions({"a.scene", "--seed", "0"}).seed, 0u);
    // The largest 32-bit unsigned value, which a signed 32-bit parse could not hold. One more,
    // 4294967296, is among the refused lines.
    EXPECT_EQ(ParsePreviewOptions({"a.scene", "--seed", "4294967295"}).seed, 4294967295u);
}

TEST(PreviewOptions, NoArgumentsMeanTheBuiltInScenes) {
    // An empty command line is not an error. Both names stay empty, which is how the caller can
    // tell that neither a scene file nor a built-in scene was named.
    const PreviewOptions o = ParsePreviewOptions({});
    EXPECT_TRUE(o.scenePath.empty());
    EXPECT_TRUE(o.builtin.empty());
    EXPECT_TRUE(ParsePreviewOptions({"--help"}).help);
    // An output is allowed with one built-in scene named, while -o with neither that nor a scene
    // file is refused.
    EXPECT_EQ(ParsePreviewOptions({"--builtin", "agedfilm", "-o", "x.webp"}).builtin, "agedfilm");
}

// The message is only a part of the expected text, so a row can pin the words that matter to it.
struct BadLine {
    std::vector<std::string> arguments;
    const char* message;
};

class BadCommandLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLines, AreRefusedWithAReason) {
    // The matcher calls the lambda itself and fails if nothing is thrown. The lambda needs no
    // capture because GetParam is static.
    EXPECT_THAT(
        [] { ParsePreviewOptions(GetParam().arguments); },
        ::testing::ThrowsMessage<std::invalid_argument>(::testing::HasSubstr(GetParam().message)));
}

// A value that begins with a dash is still taken as the value: "--seed -1" is refused as a number,
// not as a missing value. Arguments and bytes are counted from 1, so the NUL after "a" is byte 2
// of argument 1. Those strings are built with a length, since a plain literal would end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLines,
    ::testing::Values(BadLine{{"--bogus"}, "unknown option --bogus"},
                      BadLine{{"a.scene", "--output"}, "--output needs a value"},
                      BadLine{{"a.scene", "--frames", "1,two"}, "--frames takes ticks"},
                      BadLine{{"a.scene", "--frames", "-3"}, "--frames takes ticks"},
                      BadLine{{"a.scene", "--frames", "149-0"}, "'149-0' runs backwards"},
                      BadLine{{"a.scene", "--frames", "0-9/0"}, "'0-9/0' needs a step of 1"},
                      BadLine{{"a.scene", "--frames", "0-200000"}, "goes past tick 99999"},
                      BadLine{{"a.scene", "--frames", "100000"}, "goes past tick 99999"},
                      BadLine{{"a.scene", "--frames", "3-"}, "'3-' is not a tick or a range"},
                      BadLine{{"a.scene", "--frames", "0-9/"}, "'0-9/' is not a tick"},
                      BadLine{{"a.scene", "--frames", "5/2"}, "'5/2' is not a tick"},
                      BadLine{{"a.scene", "--frames", "0-9/2/3"}, "is not a tick"},
                      BadLine{{"a.scene", "--frames", "1-2-3"}, "is not a tick"},
                      BadLine{{"a.scene", "--frames", ","}, "it names no tick"},
                      BadLine{{"a.scene", "--lossy", "--lossless"}, "not both"},
                      BadLine{{"a.scene", "--near-lossless", "9", "--lossy"}, "not both"},
                      BadLine{{"a.scene", "b.scene"}, "more than one scene file"},
                      BadLine{{"a.scene", "--seed"}, "--seed needs a value"},
                      BadLine{{"a.scene", "--seed", "4294967296"}, "--seed takes a number"},
                      BadLine{{"a.scene", "--seed", "-1"}, "--seed takes a number"},
                      BadLine{{"a.scene", "--seed", "12ab"}, "--seed takes a number"},
                      BadLine{{"-o", "x.webp"}, "--output needs a scene file"},
                      BadLine{{"a.scene", "--builtin", "agedfilm"}, "not both"},
                      BadLine{{"--quality", "101"}, "--quality takes a number 0..100"},
                      BadLine{{"--quality", "-1"}, "--quality takes a number 0..100"},
                      BadLine{{"--quality", "8x"}, "not '8x'"},
                      BadLine{{"--quality"}, "--quality needs a value"},
                      BadLine{{"--quality", "90", "--lossless"}, "not both"},
                      BadLine{{"--threads", "0"}, "--threads takes a number 1..64"},
                      BadLine{{"--threads", "65"}, "--threads takes a number 1..64"},
                      BadLine{{"a.scene", "-o", "a.gif"}, "-o 'a.gif' must end in .webp"},
                      BadLine{{"a.scene", "--output", "webp"}, "must end in .webp"},
                      BadLine{{"a.scene", "-o", ".webp"}, "with a name before it"},
                      BadLine{{"a.scene", "--smooth", "--lossless"}, "not both"},
                      BadLine{{"a.scene", "--near-lossless", "100"}, "--near-lossless"},
                      BadLine{{"a.scene", "--quality", "90", "--near-lossless", "5"}, "not both"},
                      BadLine{{"a.scene", "-o", "out/.WebP"}, "with a name before it"},
                      // Names that the system would see cut at the NUL.
                      BadLine{{"a.scene", "-o", std::string("v.txt\0.webp", 10)},
                              "argument 3 holds a NUL byte at byte 6"},
                      BadLine{{std::string("a\0.scene", 8)},
                              "argument 1 holds a NUL byte at byte 2"},
                      BadLine{{"a.scene", "--plugin-dir", std::string("\0", 1)},
                              "argument 3 holds a NUL byte at byte 1"}));

TEST(PreviewOptions, StandardInputAndTheMemoryLimit) {
    // A lone dash is a scene path, not an unknown option, and the .webp ending is matched whatever
    // its case.
    const PreviewOptions o = ParsePreviewOptions({"-", "--no-limit", "-o", "Out.WEBP"});
    EXPECT_EQ(o.scenePath, "-");
    EXPECT_TRUE(o.noLimit);
    EXPECT_FALSE(ParsePreviewOptions({"a.scene"}).noLimit);
}

}  // namespace
