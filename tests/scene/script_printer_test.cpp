// --print-script: a scene's set-up and timeline as game script lines, with the waits.
#include "script_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "scene.h"
#include "test_files.h"

namespace {

using fxhost::CopyForm;
using fxhost::ScriptOptions;

// The printer as it prints where there are no files: every name as written, shell commands.
std::string Print(const fxhost::Scene& scene, CopyForm form = CopyForm::posix) {
    // PictureAsWritten keeps the disk out of the result, so these expectations hold whatever files
    // are present; the tests that need a lookup call PrintScript themselves with
    // ResolvePicturePath.
    return fxhost::PrintScript(scene, ScriptOptions{form, fxhost::PictureAsWritten});
}

TEST(PrintScript, GivesTheLoadsThenTheCommandsWithTheWaitsBetween) {
    // The second argument is the scene's path, and its folder, scenes/, becomes the prefix of the
    // copy sources. The first "i" command holds only numbers; the last one mixes a built-in name
    // with 12, which makes that 12 a picture name.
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
    // The full text is compared, so wording and order are fixed too. A wait is the distance from
    // the previous command's tick: 5 - 0 = 5, 65 - 5 = 60, 99 - 65 = 34, and commands on the same
    // tick follow each other without one. Tick 99 is the last of 100, so no line about remaining
    // ticks appears.
    EXPECT_EQ(
        Print(scene),
        "# scenes/both.scene as a game script (100 ticks in the scene, 30 a second in the "
        "preview; waits in the engine's animation ticks)\n"
        "# the game opens picture names from its own folder: copy these files into it, "
        "with the game's folder for GAME FOLDER (shell commands)\n"
        "#   mkdir -p \"GAME FOLDER/pictures\"\n"
        "#   cp \"scenes/pictures/petal sheet.png\" \"GAME FOLDER/pictures/petal sheet.png\"\n"
        // Beside a built-in name, the digits of "i" are a file name too.
        "#   cp \"scenes/12\" \"GAME FOLDER/12\"\n"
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

TEST(PrintScript, ASceneWithoutCommandsOnlyLoads) {
    const fxhost::Scene scene =
        fxhost::ParseScene("screen 64 48\nplugin agedfilm 1\nticks 3\nseed 9\n", "quiet.scene");
    // Without sprites or pictures the copy block is left out, and without commands there is
    // neither a wait nor a count of remaining ticks. The closing hint names just the plug-in this
    // scene loads.
    EXPECT_EQ(Print(scene),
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
    // The raw string keeps the backslashes literal. The leaf picture is named three times, twice
    // with a backslash and once with a slash, and has to come out as one copy.
    const fxhost::Scene scene = fxhost::ParseScene(R"(screen 64 48
rate 60
background pics\sky.png
sprite 11 12 pics\leaf.png
plugin fallpetal
ticks 50
at 0 fallpetal i,pics\leaf.png,12,petal.bmp,8,builtin:petal-small,12
at 10 fallpetal i,10,4,11,4,12,4
at 20 fallpetal i,/abs/petal.png,8,pics/leaf.png,12
)",
                                                   "scenes/petals.scene");
    const std::string script = Print(scene);
    EXPECT_NE(script.find("(50 ticks in the scene, 60 a second in the preview;"),
              std::string::npos);
    EXPECT_NE(script.find("# the background pics\\sky.png stands for the game's own screen"),
              std::string::npos);
    // The joined literals form one search string, so nothing may stand between these lines: a copy
    // of the background or a second leaf.png there would fail. Files come in the order the scene
    // first names them, and petal.bmp needs no mkdir because it goes to the top of the folder.
    EXPECT_NE(script.find("with the game's folder for GAME FOLDER (shell commands)\n"
                          "#   mkdir -p \"GAME FOLDER/pics\"\n"
                          "#   cp \"scenes/pics/leaf.png\" \"GAME FOLDER/pics/leaf.png\"\n"
                          "#   cp \"scenes/petal.bmp\" \"GAME FOLDER/petal.bmp\"\n"
                          "#   /abs/petal.png is an absolute path: the game opens it there"),
              std::string::npos)
        << script;
    // The command at tick 10 gives only sprite numbers; were 10, 11 or 12 taken for file names, a
    // target starting with this text would be printed.
    EXPECT_EQ(script.find("GAME FOLDER/1"), std::string::npos);
    // Ticks count from 0, so the last of 50 is 49, and 49 - 20 leaves 29 after the final command.
    EXPECT_NE(script.find("# the scene plays 29 more ticks after the last command\n"
                          "# in the game the effects run on"),
              std::string::npos);
    // The script ends in a newline, so the backward search starts one character before it and
    // finds the end of the line above; adding 1 gives the start of the last line.
    EXPECT_EQ(script.substr(script.rfind('\n', script.size() - 2) + 1),
              "# in the game the effects run on, tick after tick, until the script stops them; "
              "fallpetal: send fallpetal x\n");
}

// For cmd: backslashes throughout, the folders made first; a name with % (which cmd expands
// even between quotes) is left for copying by hand.
TEST(PrintScript, CopyHintsForCmd) {
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 64 48\nsprite 1 2 art/leaf sheet.png\nsprite 2 2 art/sub/b.png\n"
        "sprite 3 2 100%.png\nsprite 4 2 top.png\nplugin fallpetal\nticks 2\n",
        "my scenes/petals.scene");
    // Each mkdir comes just before the first copy that needs its folder, and 2>nul hides the
    // complaint when the folder already exists. The note for the % name keeps its place among the
    // commands.
    EXPECT_NE(Print(scene, CopyForm::windows)
                  .find("(cmd commands)\n"
                        "#   mkdir \"GAME FOLDER\\art\" 2>nul\n"
                        "#   copy \"my scenes\\art\\leaf sheet.png\" \"GAME FOLDER\\art\\leaf "
                        "sheet.png\"\n"
                        "#   mkdir \"GAME FOLDER\\art\\sub\" 2>nul\n"
                        "#   copy \"my scenes\\art\\sub\\b.png\" \"GAME FOLDER\\art\\sub\\b.png\"\n"
                        "#   my scenes\\100%.png into the game's folder as 100%.png: by hand, "
                        "since cmd would change the % in its name\n"
                        "#   copy \"my scenes\\top.png\" \"GAME FOLDER\\top.png\"\n"),
              std::string::npos)
        << Print(scene, CopyForm::windows);
}

// A POSIX shell reads \ " $ and ` inside double quotes: each is escaped.
TEST(PrintScript, CopyHintsQuoteWhatTheShellWouldRead) {
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 64 48\nsprite 1 2 $HOME`id`\"q\".png\nplugin fallpetal\nticks 2\n", "s.scene");
    // The raw literal holds the backslashes as printed, so the newline has to come from an
    // ordinary literal after it. The scene path has no folder, hence the source has no prefix.
    EXPECT_NE(
        Print(scene).find(R"(#   cp "\$HOME\`id\`\"q\".png" "GAME FOLDER/\$HOME\`id\`\"q\".png")"
                          "\n"),
        std::string::npos)
        << Print(scene);
}

// On disk: a name found only by ignoring case is copied from, and under, its name on disk,
// and two spellings of one file are one copy.
TEST(PrintScript, CopyHintsNameTheFileAsFoundOnDiskOnce) {
    hosttest::ScratchDirectory folder;
    std::filesystem::create_directories(folder.File("scenes/Pics"));
    hosttest::WriteText(folder.File("scenes/Pics/Leaf.png"), "x");
    hosttest::WriteText(folder.File("scenes/petal.bmp"), "x");
    // Three spellings of Leaf.png, none but the last matching the disk's case, and one other file:
    // two copies are expected.
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 64 48\nsprite 11 12 pics\\leaf.png\nplugin fallpetal\nticks 2\n"
        "at 0 fallpetal i,pics/LEAF.png,12,Pics/Leaf.png,12,petal.bmp,2\n",
        folder.File("scenes/petals.scene"));
    const std::string script =
        fxhost::PrintScript(scene, ScriptOptions{CopyForm::posix, fxhost::ResolvePicturePath});
    const std::string from = folder.File("scenes");
    // Ending the search text with "sprite 11" proves that the copy list stops after petal.bmp,
    // with no further line for another spelling.
    EXPECT_NE(script.find("#   mkdir -p \"GAME FOLDER/Pics\"\n"
                          "#   cp \"" +
                          from +
                          "/Pics/Leaf.png\" \"GAME FOLDER/Pics/Leaf.png\"\n"
                          "#   cp \"" +
                          from +
                          "/petal.bmp\" \"GAME FOLDER/petal.bmp\"\n"
                          "sprite 11"),
              std::string::npos)
        << script;
}

// Run as printed, the commands copy the files into a game folder (the shell form; cmd's
// under Wine in the Windows build's tests).
TEST(PrintScript, CopyHintsRunInTheShell) {
    hosttest::ScratchDirectory folder;
    std::filesystem::create_directories(folder.File("scene dir/Art"));
    std::filesystem::create_directories(folder.File("game"));
    hosttest::WriteText(folder.File("scene dir/Art/Sheet one.png"), "sheet");
    // Unescaped, the shell would expand $dust and take the backtick as the start of a command. The
    // two files differ in content so that a mix-up shows.
    hosttest::WriteText(folder.File("scene dir/$dust`.png"), "dust");
    const fxhost::Scene scene = fxhost::ParseScene(
        "screen 64 48\nsprite 1 2 art/sheet one.png\nsprite 2 2 $dust`.png\nplugin agedfilm\n"
        "ticks 2\n",
        folder.File("scene dir/s.scene"));
    const std::string script =
        fxhost::PrintScript(scene, ScriptOptions{CopyForm::posix, fxhost::ResolvePicturePath});
    std::string commands;
    size_t at = 0;
    // Command lines are told from other remarks by the three spaces after #. The four characters
    // are cut off, so "#   cp ..." becomes "cp ...", and the search resumes at the line's end.
    while ((at = script.find("#   ", at)) != std::string::npos) {
        const size_t end = script.find('\n', at);
        std::string line = script.substr(at + 4, end - at - 4);
        // A note that is no command, such as the one for an absolute path, lacks the placeholder;
        // the assertion then ends the test before anything is run.
        ASSERT_NE(line.find("GAME FOLDER"), std::string::npos) << line;
        // 11 is the length of "GAME FOLDER". Each search starts again from the front, so the loop
        // ends only if the scratch path does not itself contain that text.
        for (size_t p; (p = line.find("GAME FOLDER")) != std::string::npos;) {
            line.replace(p, 11, folder.File("game"));
        }
        commands += line + "\n";
        at = end;
    }
    // Running from a file means the commands are read by one shell only; passed through
    // std::system directly, their quotes would need a second layer of escaping.
    hosttest::WriteText(folder.File("copy.sh"), commands);
    // The status of sh is that of its last command, so the content checks below are what cover the
    // earlier ones.
    ASSERT_EQ(std::system(("sh '" + folder.File("copy.sh") + "'").c_str()), 0) << commands;
    std::ifstream sheet(folder.File("game/Art/Sheet one.png"));
    std::ifstream dust(folder.File("game/$dust`.png"));
    // A file that was not copied leaves its stream unopened and reads as an empty string, which
    // fails the comparison.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sheet), {}), "sheet");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dust), {}), "dust");
}

// The previewer's page shows the script of its complete example as the printer prints it.
TEST(PrintScript, MatchesThePageForItsCompleteExample) {
    std::ifstream page(std::string(FX_SOURCE_DIR) + "/docs/preview.md");
    const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
    // Returns the text between the first such fence after the marker and the next closing one, or
    // an empty string when the marker is missing. An unreadable page gives empty text and so ends
    // at the assertions below.
    const auto blockAfter = [&](const std::string& marker, const std::string& fence) {
        const size_t at = text.find(marker);
        if (at == std::string::npos) return std::string();
        const size_t start = text.find(fence, at) + fence.size();
        return text.substr(start, text.find("```", start) - start);
    };
    // This fence has no language tag, so the example must be the first untagged block after its
    // heading; the script's block is found by its text tag.
    const std::string example = blockAfter("### A complete example", "```\n");
    const std::string script = blockAfter("--print-script both.scene`", "```text\n");
    ASSERT_FALSE(example.empty());
    ASSERT_FALSE(script.empty());
    // The scene name is part of the printed heading, so it has to be the one the page uses. A
    // change to the printer's wording needs the same change in the page.
    EXPECT_EQ(Print(fxhost::ParseScene(example, "both.scene")), script);
}

}  // namespace
