// The scene format: a complete scene read into its parts, and every kind of fault reported
// with the file and the line.
#include "scene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fifo.h"
#include "stage.h"
#include "test_files.h"

namespace {

using fxhost::ParseScene;
using fxhost::Scene;
using fxhost::SceneError;
using ::testing::HasSubstr;

constexpr char kScene[] = R"(# both effects on one screen
screen 320 200
background pictures/sky.png
sprite 1 12 builtin:petal-large
sprite -5 4 dust specks.png
plugin agedfilm 0
plugin fallpetal
ticks 90
rate 24
seed 4294967295
output out/both.webp
frames 10, 20, 30-40/5

at 0 fallpetal i,1,12,1,12,1,12
at 0 agedfilm s,2,8,6,150,300,-5
at 45   fallpetal  g
at 45 fallpetal x
)";

// ParseScene gets the text and a path. The path names no file to open here; it gives the scene its
// folder and gives messages their prefix.
TEST(SceneParser, ReadsEveryLine) {
    const Scene scene = ParseScene(kScene, "scenes/both.scene");
    EXPECT_EQ(scene.directory, "scenes");
    EXPECT_EQ(scene.width, 320);
    EXPECT_EQ(scene.height, 200);
    EXPECT_EQ(scene.background, "pictures/sky.png");
    ASSERT_EQ(scene.sprites.size(), 2u);
    // Sprites stay in the order of their lines and are not sorted by number: -5 comes second
    // because its line does.
    EXPECT_EQ(scene.sprites[1].number, -5);
    EXPECT_EQ(scene.sprites[1].cells, 4);
    EXPECT_EQ(scene.sprites[1].file, "dust specks.png");
    ASSERT_EQ(scene.plugins.size(), 2u);
    EXPECT_EQ(scene.plugins[0].name, "agedfilm");
    EXPECT_EQ(scene.plugins[0].argument, "0");
    // A plugin line with nothing after the name is valid and gives an empty argument.
    EXPECT_EQ(scene.plugins[1].argument, "");
    EXPECT_EQ(scene.ticks, 90);
    EXPECT_EQ(scene.rate, 24);
    // 4294967295 is the largest seed taken, so the field must hold a full unsigned 32-bit value;
    // the fault table has the next number up refused.
    EXPECT_EQ(scene.seed, 4294967295u);
    EXPECT_EQ(scene.output, "out/both.webp");
    // A range with a step is expanded into single ticks: 30-40/5 gives 30, 35 and 40, with both
    // ends included, after the plain 10 and 20.
    EXPECT_EQ(scene.pngFrames, (std::vector<int32_t>{10, 20, 30, 35, 40}));
    ASSERT_EQ(scene.timeline.size(), 4u);
    // Two commands share tick 0, and they keep the order of their lines: fallpetal is entry 0 and
    // agedfilm entry 1.
    EXPECT_EQ(scene.timeline[1].plugin, "agedfilm");
    EXPECT_EQ(scene.timeline[1].command, "s,2,8,6,150,300,-5");
    EXPECT_EQ(scene.timeline[2].tick, 45);
    // The scene writes this line with several blanks between the words. They separate the words
    // and do not become part of the command.
    EXPECT_EQ(scene.timeline[2].command, "g");
    EXPECT_EQ(scene.timeline[3].line, 17);
}

// One faulty scene: its whole text, the line the error must name, counted from 1, and a piece of
// the message. The message is matched as a substring, so an entry may hold just the part that
// tells its fault from others.
struct Fault {
    const char* text;
    int line;
    const char* message;
};

const char kHead[] = "screen 64 48\nplugin fallpetal\nticks 10\n";  // lines 1-3

// Takes a C string, so the text ends at its first NUL. The test for NUL bytes therefore joins
// kHead and its line as std::string itself, and callers that build their text pass c_str().
std::string WithHead(const char* rest) {
    return std::string(kHead) + rest;
}

class SceneFaults : public ::testing::TestWithParam<Fault> {};

// Runs once for each entry of the table below. Only a SceneError is caught, so an exception of
// another type that is not derived from it fails the test as well.
TEST_P(SceneFaults, NameTheFileAndTheLine) {
    const Fault fault = GetParam();
    try {
        ParseScene(fault.text, "dir/test.scene");
        FAIL() << "no error for: " << fault.text;
    } catch (const SceneError& e) {
        const std::string where = "dir/test.scene:" + std::to_string(fault.line) + ": ";
        EXPECT_THAT(e.what(), ::testing::StartsWith(where));
        EXPECT_THAT(e.what(), HasSubstr(fault.message));
    }
}

// Most texts here lack required lines, yet the fault expected is the one on the given line: a bad
// line is reported before the scene is checked for completeness. A missing screen, ticks or plugin
// line has no line of its own, so the last line of the text is named, even when it is a comment or
// blank. With "ticks 10" the ticks run 0 to 9, so both a command and a frame at 10 are refused.
// The last entry has control and non-ASCII bytes come out as \x escapes in the message.
INSTANTIATE_TEST_SUITE_P(
    Lines, SceneFaults,
    ::testing::Values(
        Fault{"screen 64 48\nbogus 1\n", 2, "unknown keyword 'bogus'"},
        Fault{"screen 64\n", 1, "missing screen height"},
        Fault{"screen wide 48\n", 1, "screen width 'wide' is not a number"},
        Fault{"screen 64 48x\n", 1, "screen height '48x' is not a number"},
        Fault{"screen 1 48\n", 1, "screen width 1 is out of range"},
        Fault{"screen 64 48 3\n", 1, "unexpected '3'"},
        Fault{"ticks 0\n", 1, "tick count 0 is out of range"},
        Fault{"rate 1000\n", 1, "frame rate 1000 is out of range"},
        Fault{"# comment\n\nsprite 1 0 a.png\n", 3, "cell count 0 is out of range"},
        Fault{"sprite 1 2\n", 1, "missing sprite picture"},
        Fault{"sprite 1 2 a.png\nsprite 1 3 b.png\n", 2, "already declared on line 1"},
        Fault{"plugin ../evil\n", 1, "must be a plain name"},
        Fault{"plugin\n", 1, "missing plug-in name"},
        Fault{"plugin fallpetal\nplugin fallpetal\n", 2, "already loaded on line 1"},
        Fault{"background\n", 1, "missing background picture"}, Fault{"seed\n", 1, "missing seed"},
        Fault{"seed 4294967296\n", 1, "seed '4294967296' must be a number 0..4294967295"},
        Fault{"seed 5 6\n", 1, "unexpected '6'"},
        Fault{"seed 5\n# again\nseed 6\n", 3, "a second 'seed' line; the first is on line 1"},
        Fault{"frames 1,x\n", 1, "frame ticks"},
        Fault{"frames 0-9 20-10\n", 1, "frame ticks '0-9 20-10': '20-10' runs backwards"},
        Fault{"frames 0-9/0\n", 1, "'0-9/0' needs a step of 1 or more"},
        Fault{"at 0 agedfilm s,1\n", 1, "plug-in 'agedfilm' is not loaded"},
        Fault{"plugin agedfilm\nat zero agedfilm s\n", 2, "tick 'zero' is not a number"},
        Fault{"plugin agedfilm\nat 1 agedfilm\n", 2, "missing command"},
        Fault{"plugin agedfilm\nat 2\n", 2, "missing plug-in name"},
        Fault{"plugin agedfilm\nat -1 agedfilm s\n", 2, "tick -1 is out of range"},
        Fault{"plugin agedfilm\nat 5 agedfilm s\nat 4 agedfilm s\n", 3, "ticks must not go back"},
        Fault{"plugin fallpetal\nscreen 64 48\nticks 10\nat 9 fallpetal p\nat 10 fallpetal r\n", 5,
              "tick 10 is past the last tick 9"},
        Fault{"plugin fallpetal\nscreen 64 48\nticks 10\nframes 3 10\n", 4, "frame 10 is past"},
        Fault{"plugin fallpetal\nticks 10\n# end\n", 3, "no 'screen' line"},
        Fault{"plugin fallpetal\nscreen 64 48\n", 2, "no 'ticks' line"},
        Fault{"screen 64 48\nticks 10\n\n", 3, "no 'plugin' line"},
        Fault{"screen 64 48\n# later\nscreen 32 32\n", 3,
              "a second 'screen' line; the first is on line 1"},
        Fault{"screen 64 48\nplugin fallpetal\nticks 10\nticks 20\n", 4,
              "a second 'ticks' line; the first is on line 3"},
        Fault{"rate 10\nrate 12\n", 2, "a second 'rate' line; the first is on line 1"},
        Fault{"background #102030\n# the sky\nbackground fill sky.png\n", 3,
              "a second 'background' line; the first is on line 1"},
        Fault{"paints 2\npaints 3\n", 2, "a second 'paints' line; the first is on line 1"},
        Fault{"paints 0\n", 1, "paint count 0 is out of range 1..8"},
        Fault{"paints 9\n", 1, "paint count 9 is out of range 1..8"},
        Fault{"paints 2 3\n", 1, "unexpected '3'"},
        Fault{"output a.webp\noutput b.webp\n", 2,
              "a second 'output' line; the first is on line 1"},
        Fault{"bogus\x1b[2J\xc2\x9b\n", 1, "unknown keyword 'bogus\\x1B[2J\\xC2\\x9B'"}));

// A NUL in any line is refused with the line and the byte, before anything reads a name: the
// system would see each name cut at the NUL while the checks saw all of it.
TEST(SceneParser, LinesWithANulAreRefused) {
    using namespace std::string_literals;
    // The s suffix makes these std::string literals that keep what follows the NUL; a plain C
    // string would end there. The byte is counted from 1 within the line: "output out/victim.txt"
    // has 21 characters, so its NUL is byte 22. A comment line is refused too, although its text
    // is otherwise ignored.
    const struct {
        std::string line;
        size_t byte;
    } cases[] = {
        {"output out/victim.txt\0.webp"s, 22},
        {"background sky\0.png"s, 15},
        {"sprite 1 2 a.png\0b"s, 17},
        {"plugin fall\0petal"s, 12},
        {"at 0 fallpetal i,0,a.png\0.b"s, 25},
        {"screen 64\0 48"s, 10},
        {"\0"s, 1},
        {"# a note \0"s, 10},
    };
    for (const auto& c : cases) {
        const std::string text = std::string(kHead) + c.line + "\n";
        EXPECT_THAT([&] { ParseScene(text, "x.scene"); },
                    ::testing::ThrowsMessage<SceneError>(::testing::StrEq(
                        "x.scene:4: the line holds a NUL byte at byte " + std::to_string(c.byte))))
            << c.byte;
    }
}

// Input that would make a message of megabytes is cut, with its length.
TEST(SceneParser, HugeWordsAreCutInMessages) {
    // 16 << 20 is 16777216, the length the message gives in place of the rest. The first 80 bytes
    // are kept.
    const std::string huge(16 << 20, 'k');
    const std::string cut = std::string(80, 'k') + "... (16777216 bytes)";
    // The long word stands in turn as a keyword, a number, a surplus word and a plug-in name,
    // since the message for each quotes the word by itself.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {huge + " 1\n", "x.scene:1: unknown keyword '" + cut + "'"},
        {"screen " + huge + " 48\n", "x.scene:1: screen width '" + cut + "' is not a number"},
        {"seed 1 " + huge + "\n", "x.scene:1: unexpected '" + cut + "' at the end of the line"},
        {"plugin a\nat 0 " + huge + " x\n", "x.scene:2: plug-in '" + cut + "' is not loaded"},
    };
    for (const auto& c : cases) {
        // Only the start is compared, because a message may go on after the quoted part, as the
        // one for an unloaded plug-in does.
        EXPECT_THAT([&] { ParseScene(c.text, "x.scene"); },
                    ::testing::ThrowsMessage<SceneError>(::testing::StartsWith(c.message)));
    }
    // A cut never splits a character: 79 ASCII bytes, then "é" across bytes 80 and 81.
    const std::string accented = std::string(79, 'a') + "\xC3\xA9" + std::string(100, 'a');
    // Cutting at 80 bytes would keep the first byte of the accented letter without its second, so
    // the cut moves back to 79. The length is that of the whole word in bytes: 79 + 2 + 100 = 181.
    EXPECT_THAT([&] { ParseScene(accented + "\n", "x.scene"); },
                ::testing::ThrowsMessage<SceneError>(::testing::StrEq(
                    "x.scene:1: unknown keyword '" + std::string(79, 'a') + "... (181 bytes)'")));
}

// Repeats are found among many lines, naming the first of the pair; the lookups behind this
// are by key, so scenes of a million lines read in about a second.
TEST(SceneParser, RepeatsAmongManyLinesNameTheFirst) {
    constexpr int kLines = 100000;
    std::string many = "screen 64 48\nticks 10\n";  // lines 1-2
    for (int i = 0; i < kLines; ++i) many += "plugin p" + std::to_string(i) + "\n";
    for (int i = 0; i < kLines; ++i) many += "sprite " + std::to_string(i) + " 1 a.png\n";
    for (int i = 0; i < kLines; ++i) many += "at 0 p" + std::to_string(i) + " x\n";
    // The long scene must parse by itself first; only then can an error below be put down to the
    // one line added.
    const Scene scene = ParseScene(many, "many.scene");
    EXPECT_EQ(scene.plugins.size(), size_t{kLines});
    EXPECT_EQ(scene.sprites.size(), size_t{kLines});
    EXPECT_EQ(scene.timeline.size(), size_t{kLines});
    // Two lines and three blocks of 100000 make 300002, so the added line is 300003.
    const int last = 2 + 3 * kLines;
    const struct {
        std::string line;
        std::string message;
    } repeats[] = {
        {"plugin p12345\n", "plug-in 'p12345' is already loaded on line 12348"},
        {"sprite 99999 1 b.png\n", "sprite 99999 is already declared on line 200002"},
        {"at 0 p100000 x\n", "plug-in 'p100000' is not loaded by a plugin line above"},
    };
    for (const auto& r : repeats) {
        EXPECT_THAT([&] { ParseScene(many + r.line, "many.scene"); },
                    ::testing::ThrowsMessage<SceneError>(::testing::StrEq(
                        "many.scene:" + std::to_string(last + 1) + ": " + r.message)));
    }
}

// The complete example of the previewer's page parses as the page describes it.
TEST(SceneParser, ReadsTheDocumentedExample) {
    // If the page cannot be opened the text stays empty, the heading is not found and the
    // assertion below stops the test.
    std::ifstream page(std::string(FX_SOURCE_DIR) + "/docs/preview.md");
    const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
    const size_t heading = text.find("### A complete example");
    ASSERT_NE(heading, std::string::npos);
    // The search takes the first fence after the heading that is directly followed by a line end,
    // and the 4 skips its three backquotes and that line end. The example's opening fence must
    // therefore carry no language name, or its closing fence would be taken for the start.
    const size_t start = text.find("```\n", heading) + 4;
    const std::string example = text.substr(start, text.find("```", start) - start);
    const Scene scene = ParseScene(example, "docs/both.scene");
    // These counts are tied to the text of the page: a plug-in, sprite, command or frame added to
    // the example there must be changed here too.
    EXPECT_EQ(scene.plugins.size(), 2u);
    EXPECT_EQ(scene.sprites.size(), 1u);
    EXPECT_EQ(scene.timeline.size(), 6u);
    EXPECT_EQ(scene.pngFrames, std::vector<int32_t>{60});
}

TEST(SceneParser, CommentsAndBlankLinesCountAsLines) {
    try {
        ParseScene(WithHead("\n# note\n   \nat 3 fallpetal\n"), "x.scene");
        FAIL();
    } catch (const SceneError& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("x.scene:7: "));
    }
}

// Scenes saved on Windows: a byte-order mark in front and CR LF line ends.
TEST(SceneParser, ReadsAWindowsFile) {
    // The output name and the command are compared whole, so a carriage return left at the end of
    // either would show. The backslash in the name and the capital in "Petal.png" must come
    // through unchanged.
    const Scene scene = ParseScene(
        "\xEF\xBB\xBFscreen 64 48\r\nplugin fallpetal\r\nticks 10\r\noutput out\\a b.webp\r\n"
        "at 2 fallpetal i,Petal.png,4,petal.png,4,petal.png,4\r\n",
        "win.scene");
    EXPECT_EQ(scene.width, 64);
    EXPECT_EQ(scene.output, "out\\a b.webp");
    ASSERT_EQ(scene.timeline.size(), 1u);
    EXPECT_EQ(scene.timeline[0].command, "i,Petal.png,4,petal.png,4,petal.png,4");
    // CR LF counts as one line end; counted as two, this line would not be the fifth.
    EXPECT_EQ(scene.timeline[0].line, 5);
    EXPECT_THROW(ParseScene("screen 64 48\n\xEF\xBB\xBFticks 10\n", "x.scene"), SceneError)
        << "a byte-order mark elsewhere is no blank";
}

TEST(SceneParser, ReadingADirectorySaysSo) {
    hosttest::ScratchDirectory dir;
    EXPECT_THAT([&] { fxhost::ReadSceneFile(dir.path()); },
                ::testing::ThrowsMessage<SceneError>(::testing::StartsWith(
                    dir.path() + ": a folder, not a scene: give a single .scene file")));
}

// Only regular files are scenes: a FIFO is refused at once (never waited on), a device is
// refused instead of read without end.
TEST(SceneParser, ReadingWhatIsNoFileSaysWhatItIs) {
    hosttest::ScratchDirectory dir;
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait for a
    // writer and hang the test instead of failing it.
    ASSERT_TRUE(hosttest::MakeFifo(dir.File("pipe.scene")));
    const struct {
        std::string path;
        const char* what;
    } cases[] = {
        {dir.File("pipe.scene"), "is a FIFO (named pipe), not a regular file"},
        {"/dev/zero", "is a character device, not a regular file"},
        {"/dev/urandom", "is a character device, not a regular file"},
    };
    for (const auto& c : cases) {
        EXPECT_THAT([&] { fxhost::ReadSceneFile(c.path); },
                    ::testing::ThrowsMessage<SceneError>(
                        ::testing::StrEq(c.path + ": cannot read the scene: " + c.what)));
    }
}

TEST(SceneParser, ReadingAMissingFileNamesIt) {
    hosttest::ScratchDirectory dir;
    // Only the path is looked for in the message, so the wording of the reason is free to change.
    EXPECT_THAT([&] { fxhost::ReadSceneFile(dir.File("none.scene")); },
                ::testing::ThrowsMessage<SceneError>(HasSubstr(dir.File("none.scene"))));
}

TEST(SceneParser, BackgroundsAreStretchedUnlessFittedOrFilled) {
    // The fit is read only from a whole first word: "fitting.png" merely begins with one and is a
    // picture. After that word the rest of the line is the name, so "stretch fit" stretches a
    // picture called "fit", and "my sky.png" keeps its blank, while the extra blank in front of a
    // name is dropped.
    const struct {
        const char* line;
        fxhost::PictureFit fit;
        const char* picture;
    } cases[] = {
        {"background sky.png", fxhost::PictureFit::stretch, "sky.png"},
        {"background fit my sky.png", fxhost::PictureFit::fit, "my sky.png"},
        {"background fill  sky.png", fxhost::PictureFit::fill, "sky.png"},
        {"background stretch fit", fxhost::PictureFit::stretch, "fit"},
        {"background fitting.png", fxhost::PictureFit::stretch, "fitting.png"},
    };
    for (const auto& c : cases) {
        // These lines have no line end after them, so the last line of a scene is read without
        // one.
        const Scene scene = ParseScene(WithHead(c.line), "s.scene");
        EXPECT_EQ(scene.backgroundFit, c.fit) << c.line;
        EXPECT_EQ(scene.background, c.picture) << c.line;
    }
    // A fit word alone is not taken as a picture name: a background line still needs a picture
    // after it.
    EXPECT_THROW(ParseScene(WithHead("background fill\n"), "s.scene"), SceneError);
}

// A wide picture fitted to the 64 x 48 screen: 64 x 16 in the middle, black above and below.
TEST(StageBackground, FittedBetweenBlackBars) {
    // The width allows a scale of 64 / 8 = 8 and the height 48 / 2 = 24. The smaller one fits,
    // giving 64 x 16, and the 32 rows left over are split into 16 above and 16 below.
    hosttest::ScratchDirectory dir;
    hosttest::WriteImage(dir.File("wide.png"),
                         hosttest::MakeImage(8, 2, [](int, int) { return 0xFFFFFFFFu; }));
    const Scene scene = ParseScene(WithHead("background fit wide.png\n"), dir.File("s.scene"));
    fxhost::HostState& host = fxhost::ActiveHost();
    fxhost::Stage stage = fxhost::SetUpStage(scene, hosttest::PluginDirectory(), host);
    const fxhost::Frame background = stage.background;
    fxhost::TearDownStage(stage, host);
    const auto rowOf = [&](int32_t y) {  // from the top; the frame is stored bottom-up
        // With 48 rows stored from the bottom, row y from the top is stored row 47 - y, at 64
        // pixels of 3 bytes a row: row 15 is stored row 32 and starts at byte 6144.
        const auto start = background.bgr.begin() + (47 - y) * 64 * 3;
        return std::vector<uint8_t>(start, start + 64 * 3);
    };
    // The four rows checked lie on either side of the two edges, where a picture placed one row
    // off would show.
    EXPECT_EQ(rowOf(15), std::vector<uint8_t>(64 * 3, 0));
    EXPECT_EQ(rowOf(16), std::vector<uint8_t>(64 * 3, 255));
    EXPECT_EQ(rowOf(31), std::vector<uint8_t>(64 * 3, 255));
    EXPECT_EQ(rowOf(32), std::vector<uint8_t>(64 * 3, 0));
}

// A scene in the root folder opens its relative picture names from "/", not from the
// current directory (where the same relative name leads nowhere).
TEST(StageBackground, ASceneInTheRootOpensItsPicturesFromTheRoot) {
    hosttest::ScratchDirectory dir;
    ASSERT_EQ(dir.path().front(), '/');
    hosttest::WriteImage(dir.File("sky.png"),
                         hosttest::MakeImage(2, 2, [](int, int) { return 0xFF336699u; }));
    // Taking off the leading slash turns the absolute path into a name relative to the root
    // folder.
    const std::string fromRoot = dir.File("sky.png").substr(1);
    // Were the tests run from the root folder, the name would lead to the picture from there as
    // well, and the test could not tell which folder had been used.
    ASSERT_FALSE(std::filesystem::exists(fromRoot)) << "the name must not work from here";
    // No file /root.scene is needed: the text is given directly, and the path only sets the folder
    // that relative names start from.
    const Scene scene =
        ParseScene(WithHead(("background " + fromRoot + "\n").c_str()), "/root.scene");
    EXPECT_EQ(scene.directory, "/");
    fxhost::HostState& host = fxhost::ActiveHost();
    fxhost::Stage stage = fxhost::SetUpStage(scene, hosttest::PluginDirectory(), host);
    const fxhost::Frame background = stage.background;
    fxhost::TearDownStage(stage, host);
    // The picture has a single colour, so the first stored pixel will do. 0xFF336699 holds red
    // 0x33, green 0x66 and blue 0x99, and the frame stores blue first.
    EXPECT_EQ(std::vector<uint8_t>(background.bgr.begin(), background.bgr.begin() + 3),
              (std::vector<uint8_t>{0x99, 0x66, 0x33}));
}

// Faults found when the stage is set up still point at the scene line that named the thing.
class StageFaults : public ::testing::Test {
protected:
    void ExpectFault(const std::string& rest, int line, const std::string& message) {
        const Scene scene = ParseScene(WithHead(rest.c_str()), dir.File("stage.scene"));
        fxhost::HostState& host = fxhost::ActiveHost();
        try {
            fxhost::Stage stage = fxhost::SetUpStage(scene, hosttest::PluginDirectory(), host);
            // Reached only when the set-up succeeds against expectation; the stage is taken down
            // before the failure is reported, so that it is not left set up in the host. FAIL then
            // returns from this helper, skipping the check after the try block.
            fxhost::TearDownStage(stage, host);
            FAIL() << "no error for: " << rest;
        } catch (const SceneError& e) {
            EXPECT_THAT(e.what(), ::testing::StartsWith(dir.File("stage.scene") + ":" +
                                                        std::to_string(line) + ": "));
            EXPECT_THAT(e.what(), HasSubstr(message));
        }
        EXPECT_TRUE(host.sprites.empty()) << "a failed set-up leaves the host cleared";
    }

    // GoogleTest builds a new fixture for each test, so the pictures one test writes are not there
    // for the next.
    hosttest::ScratchDirectory dir;
};

TEST_F(StageFaults, MissingPictures) {
    ExpectFault("background sky.png\n", 4, "cannot load picture 'sky.png': No such file");
    ExpectFault("sprite 1 1 builtin:petal-large\nsprite 2 4 none.png\n", 5,
                "cannot load picture 'none.png'");
    ExpectFault("background builtin:nothing\n", 4, "unknown built-in picture 'builtin:nothing'");
}

TEST_F(StageFaults, PicturesThatAreNoFiles) {
    // The folder bears a picture's name, so the extension alone cannot make it pass; "." in the
    // sprite line below is the scene's own folder.
    std::filesystem::create_directories(dir.File("sky.png"));
    ExpectFault("background sky.png\n", 4, "cannot load picture 'sky.png': is a directory");
    ExpectFault("sprite 1 1 .\n", 4, "cannot load picture '.': is a directory");
    // One pixel over the limit of 16384 in width, and a single row high so that the picture stays
    // small.
    hosttest::WriteImage(dir.File("wide.png"),
                         hosttest::MakeImage(16385, 1, [](int, int) { return 0xFF000000u; }));
    ExpectFault("sprite 1 1 wide.png\n", 4, "more than 16384 on a side");
}

TEST_F(StageFaults, SpriteTooNarrowForItsCells) {
    // Three pixels across cannot give four cells even one pixel each.
    hosttest::WriteImage(dir.File("thin.png"),
                         hosttest::MakeImage(3, 2, [](int, int) { return 0xFF000000u; }));
    ExpectFault("sprite 1 4 thin.png\n", 4, "too narrow for 4 cells");
}

TEST_F(StageFaults, UnknownPlugin) {
    // The name is well formed, so the parser accepts it; whether such a plug-in exists only comes
    // out when the stage is set up.
    ExpectFault("plugin nosuchfx\n", 4, "cannot load plug-in 'nosuchfx'");
}

}  // namespace
