// Every example scene in docs/ renders as written: each fenced block of the Markdown pages
// whose first statement is a screen line is played through the real plug-ins and must finish
// without a fault or a warning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "command_letters.h"
#include "preview.h"
#include "scene.h"
#include "test_files.h"

namespace {

struct Example {
    std::string page;
    int line = 0;  // of the block's first line in the page
    std::string text;
};

bool IsScene(const std::string& block) {
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        return line.compare(first, 7, "screen ") == 0;
    }
    return false;
}

// The fenced blocks of a Markdown page that are scenes.
std::vector<Example> ScenesOf(const std::filesystem::path& page) {
    std::ifstream in(page);
    std::vector<Example> scenes;
    Example block;
    bool inside = false;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (inside && IsScene(block.text)) scenes.push_back(block);
            inside = !inside;
            block = Example{page.filename().string(), number + 1, ""};
        } else if (inside) {
            block.text += line + "\n";
        }
    }
    return scenes;
}

std::vector<Example> AllExamples() {
    std::vector<Example> all;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(FX_SOURCE_DIR) + "/docs")) {
        if (entry.path().extension() != ".md") continue;
        for (Example& example : ScenesOf(entry.path())) all.push_back(std::move(example));
    }
    return all;
}

TEST(DocsExamples, EverySceneRendersAsWrittenWithoutWarnings) {
    const std::vector<Example> examples = AllExamples();
    std::vector<std::string> pages;
    for (const Example& example : examples) pages.push_back(example.page);
    EXPECT_THAT(pages, ::testing::IsSupersetOf({"preview.md", "fallpetal.md", "fallpetal.md"}));

    hosttest::ScratchDirectory dir;
    for (const Example& example : examples) {
        const std::string where = example.page + ":" + std::to_string(example.line);
        SCOPED_TRACE(where);
        // Named in the docs directory, so that relative pictures are found beside the pages.
        const fxhost::Scene scene =
            fxhost::ParseScene(example.text, std::string(FX_SOURCE_DIR) + "/docs/" + where);
        fxhost::PreviewRequest request;
        request.pluginDirectory = hosttest::PluginDirectory();
        request.output = dir.File(example.page + "-" + std::to_string(example.line) + ".webp");
        request.showProgress = false;
        int answers = 0;
        ::testing::internal::CaptureStderr();
        fxhost::PreviewSummary summary;
        try {
            summary =
                fxhost::RenderPreview(scene, request, [&](const fxhost::Answer&) { ++answers; });
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(summary.frames, scene.ticks);
        EXPECT_THAT(summary.warnings, ::testing::IsEmpty());
        EXPECT_EQ(answers, std::count_if(scene.timeline.begin(), scene.timeline.end(),
                                         [](const fxhost::Cue& cue) {
                                             return fxcommands::AsksForAnswer(cue.command);
                                         }));
    }
}

}  // namespace
