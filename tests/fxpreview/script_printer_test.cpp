// --print-script: a scene's set-up and timeline as game script lines, with the waits.
#include "script_printer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scene.h"

namespace {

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
              "# scenes/both.scene as a game script (100 ticks in the scene; waits in animation "
              "ticks)\n"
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
              "send agedfilm s,-1,0,0,0,0,10\n");
}

TEST(PrintScript, ASceneWithoutCommandsOnlyLoads) {
    const fxhost::Scene scene =
        fxhost::ParseScene("screen 64 48\nplugin agedfilm 1\nticks 3\nseed 9\n", "quiet.scene");
    EXPECT_EQ(fxhost::PrintScript(scene),
              "# quiet.scene as a game script (3 ticks in the scene; waits in animation ticks)\n"
              "# seed 9 is the previewer's own: in the game the random numbers differ\n"
              "plugin agedfilm.dll 1\n");
}

// The previewer's page shows the script of its complete example as the printer prints it.
TEST(PrintScript, MatchesThePageForItsCompleteExample) {
    std::ifstream page(std::string(FX_SOURCE_DIR) + "/docs/preview.md");
    const std::string text{std::istreambuf_iterator<char>(page), std::istreambuf_iterator<char>()};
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
    EXPECT_EQ(fxhost::PrintScript(fxhost::ParseScene(example, "both.scene")), script);
}

}  // namespace
