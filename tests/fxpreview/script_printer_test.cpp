// --print-script: a scene's set-up and timeline as game script lines, with the waits.
#include "script_printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scene.h"

namespace {

// Each wait is the distance from the command before it: 5 - 0 = 5, 65 - 5 = 60, 99 - 65 = 34, with
// none between commands of one tick. The last command sits on tick 99, the final one of 100, so no
// line about remaining ticks follows. In "i,12,8,12,8,12,8" the 12 is a sprite number and needs no
// file; only the command that also names a built-in picture puts "scenes/12" on the copy list.
TEST(PrintScript, GivesTheLoadsThenTheCommandsWithTheWaitsBetween) {
    const fxhost::Scene scene = fxhost::ParseScene(R"(screen 64 48
sprite 10 4 builtin:dust
sprite 12 8 pictures/petal sheet.png
plugin agedfilm 0
plugin fallpetal
ticks 100
at 5 agedfilm s,1,6,4,100,200,10
at 5 fallpetal i,12,8,12,8,12,8
at 5 fallpetal f
at 5 fallpetal i,builtin:petal-small,4,12,8,12,8
at 65 fallpetal g
at 99 agedfilm s,-1,0,0,0,0,10
)",
                                                   "scenes/both.scene");
    EXPECT_EQ(fxhost::PrintScript(scene),
              "# scenes/both.scene as a game script (100 ticks in the scene, 30 a second in the "
              "preview; waits in the engine's animation ticks)\n"
              "# the game opens picture names from its own folder: copy these files there\n"
              "#   scenes/pictures/petal sheet.png as pictures/petal sheet.png\n"
              // Beside a built-in name, the digits of "i" are a file name too.
              "#   scenes/12 as 12\n"
              "# builtin:dust is drawn by fxpreview: the game needs a picture file\n"
              "sprite 10 4 builtin:dust\n"
              "sprite 12 8 pictures/petal sheet.png\n"
              "plugin agedfilm.dll 0\n"
              "plugin fallpetal.dll\n"
              "wait 5\n"
              "send agedfilm s,1,6,4,100,200,10\n"
              "send fallpetal i,12,8,12,8,12,8\n"
              "send fallpetal f\n"
              "# names pictures drawn by fxpreview: the game needs picture files\n"
              "send fallpetal i,builtin:petal-small,4,12,8,12,8\n"
              "wait 60\n"
              "# answers through Message's result and text\n"
              "send fallpetal g\n"
              "wait 34\n"
              "send agedfilm s,-1,0,0,0,0,10\n"
              "# in the game the effects run on, tick after tick, until the script stops them; "
              "agedfilm: send agedfilm s,-1; fallpetal: send fallpetal x\n");
}

// With an empty timeline there are no send or wait lines and no count of remaining ticks. The seed
// gets a remark instead of a command, and the closing line names only the plug-in that was loaded.
TEST(PrintScript, ASceneWithoutCommandsOnlyLoads) {
    const fxhost::Scene scene =
        fxhost::ParseScene("screen 64 48\nplugin agedfilm 1\nticks 3\nseed 9\n", "quiet.scene");
    EXPECT_EQ(fxhost::PrintScript(scene),
              "# quiet.scene as a game script (3 ticks in the scene, 30 a second in the preview; "
              "waits in the engine's animation ticks)\n"
              "# seed 9 is the previewer's own: in the game the random numbers differ\n"
              "plugin agedfilm.dll 1\n"
              "# in the game the effects run on, tick after tick, until the script stops them; "
              "agedfilm: send agedfilm s,-1\n");
}

// Pictures the game opens from its folder: each file once, where the previewer found it, and
// the name the game opens; built-in names and sprite numbers need no file.
TEST(PrintScript, ListsThePictureFilesToCopyIntoTheGamesFolder) {
    // The file pics\leaf.png appears both in a sprite line and in a command, to show that it is
    // listed once. The backslashes tell the two names apart: the place to copy from is written
    // with slashes, the name the game opens stays as the scene has it.
    const fxhost::Scene scene = fxhost::ParseScene(R"(screen 64 48
rate 60
background pics\sky.png
sprite 11 12 pics\leaf.png
plugin fallpetal
ticks 50
at 0 fallpetal i,pics\leaf.png,12,petal.bmp,8,builtin:petal-small,12
at 10 fallpetal i,10,4,11,4,12,4
at 20 fallpetal i,/abs/petal.png,8
)",
                                                   "scenes/petals.scene");
    const std::string script = fxhost::PrintScript(scene);
    // The rate of the scene's own line shows up here; the scenes in the tests above have none and
    // get 30.
    EXPECT_NE(script.find("(50 ticks in the scene, 60 a second in the preview;"),
              std::string::npos);
    EXPECT_NE(script.find("# the background pics\\sky.png stands for the game's own screen"),
              std::string::npos);
    // The lines are searched for as one text, so they must follow each other with nothing between.
    // This also shows that the background isn't first on the copy list.
    EXPECT_NE(script.find("# the game opens picture names from its own folder: copy these files "
                          "there\n"
                          "#   scenes/pics/leaf.png as pics\\leaf.png\n"
                          "#   scenes/petal.bmp as petal.bmp\n"
                          "#   /abs/petal.png is an absolute path: the game opens it there"),
              std::string::npos)
        << script;
    // In "i,10,4,11,4,12,4" there is no picture name beside the numbers, so 10 is a sprite number
    // and must not be listed as a file.
    EXPECT_EQ(script.find("as 10"), std::string::npos);
    // The last of 50 ticks is 49 and the last command is at 20, which leaves 49 - 20 = 29.
    EXPECT_NE(script.find("# the scene plays 29 more ticks after the last command\n"
                          "# in the game the effects run on"),
              std::string::npos);
    // Picks out the last line: the search starts at size - 2 to step over the line end that closes
    // the script, and the + 1 moves past the one found.
    EXPECT_EQ(script.substr(script.rfind('\n', script.size() - 2) + 1),
              "# in the game the effects run on, tick after tick, until the script stops them; "
              "fallpetal: send fallpetal x\n");
}

// The previewer's page shows the script of its complete example as the printer prints it.
TEST(PrintScript, MatchesThePageForItsCompleteExample) {
    std::ifstream page(std::string(FX_SOURCE_DIR) + "/docs/preview.md");
    const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
    // Returns the text between the first such fence after the marker and the next three
    // backquotes. The fence is part of the search, so "```text\n" finds only a block marked as
    // text. A missing marker gives an empty string, which the two assertions below turn into a
    // clear failure.
    const auto blockAfter = [&](const std::string& marker, const std::string& fence) {
        const size_t at = text.find(marker);
        if (at == std::string::npos) return std::string();
        const size_t start = text.find(fence, at) + fence.size();
        return text.substr(start, text.find("```", start) - start);
    };
    const std::string example = blockAfter("### A complete example", "```\n");
    const std::string script = blockAfter("--print-script both.scene`", "```text\n");
    ASSERT_FALSE(example.empty());
    ASSERT_FALSE(script.empty());
    // The name given to the parser is printed in the script's first line, so it has to be the one
    // the page uses. The comparison is exact: a change to the printer's wording needs the page
    // changed with it.
    EXPECT_EQ(fxhost::PrintScript(fxhost::ParseScene(example, "both.scene")), script);
}

}  // namespace
