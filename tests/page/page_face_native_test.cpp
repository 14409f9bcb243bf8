// The page's C face built natively with agedfilm linked in: the game script it prints against
// what fxpreview prints for the same scene file, byte for byte, and the state-only paint's
// checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "page_face.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What `fxpreview --print-script --copy-hints SHELL NAME` prints in `folder`, standard output
// alone (its warnings go to standard error).
std::string PreviewerScript(const fs::path& folder, const std::string& name, const char* shell) {
    const std::string command = "cd '" + folder.string() +
                                "' && '" FX_FXPREVIEW "' --print-script --copy-hints " + shell +
                                " '" + name + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "(fxpreview did not start)";
    std::string out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The face's script of the text as the file `name`; the status in `status`.
std::string FaceScript(const std::string& name, const std::string& text, int32_t hints,
                       int32_t& status) {
    status = fx_print_named_script(name.data(), static_cast<int32_t>(name.size()), text.data(),
                                   static_cast<int32_t>(text.size()), hints);
    return fx_script_text();
}

// The kit's example scenes beside their pictures, and the tests' own with later cues.
std::vector<fs::path> Scenes() {
    std::vector<fs::path> scenes;
    for (const char* folder : {"/examples", "/tests/page"}) {
        for (const fs::directory_entry& entry :
             fs::directory_iterator(FX_SOURCE_DIR + std::string(folder))) {
            if (entry.path().extension() == ".scene") scenes.push_back(entry.path());
        }
    }
    return scenes;
}

TEST(PageFaceScript, EveryScenePrintsAsFxpreviewPrintsIt) {
    const std::vector<fs::path> scenes = Scenes();
    ASSERT_GE(scenes.size(), 6u);
    for (const fs::path& scene : scenes) {
        const std::string name = scene.filename().string();
        const std::string text = ReadAll(scene);
        for (const auto& [hints, shell] :
             {std::pair{FX_COPY_CMD, "cmd"}, std::pair{FX_COPY_SH, "sh"}}) {
            int32_t status = -1;
            const std::string printed = FaceScript(name, text, hints, status);
            ASSERT_EQ(status, FX_OK) << name << ": " << fx_last_error();
            const std::string expected = PreviewerScript(scene.parent_path(), name, shell);
            ASSERT_NE(expected.find(" as a game script"), std::string::npos) << expected;
            EXPECT_EQ(printed, expected) << name << " for " << shell;
        }
    }
}

// fx_print_script prints the page's export, studio.scene, with cmd's copy hints: as
// fxpreview.exe prints it, and as the Linux build does when asked for cmd's.
TEST(PageFaceScript, TheExportPrintsAsStudioSceneForCmd) {
    const std::string text = ReadAll(FX_SOURCE_DIR "/tests/page/later-cues-film.scene");
    hosttest::ScratchDirectory folder;
    hosttest::WriteText(folder.File("studio.scene"), text);
    ASSERT_EQ(fx_print_script(text.data(), static_cast<int32_t>(text.size())), FX_OK)
        << fx_last_error();
    const std::string printed = fx_script_text();
    EXPECT_EQ(printed.rfind("# studio.scene as a game script", 0), 0u) << printed;
    EXPECT_EQ(printed, PreviewerScript(folder.path(), "studio.scene", "cmd"));
}

// A scene that the previewer refuses is refused with its message, and no script is kept.
TEST(PageFaceScript, RefusesWhatThePreviewerRefuses) {
    const std::string good = "screen 64 48\nplugin agedfilm 0\nticks 2\n";
    ASSERT_EQ(fx_print_script(good.data(), static_cast<int32_t>(good.size())), FX_OK);
    ASSERT_STRNE(fx_script_text(), "");
    struct Case {
        std::string name;
        std::string text;
        int32_t hints;
        int32_t status;
        const char* message;
    };
    const Case cases[] = {
        {"studio.scene", "screen 64 48\nplugin agedfilm\ntics 3\n", FX_COPY_CMD, FX_BAD_ARGUMENT,
         "studio.scene:3: "},
        {"studio.scene", std::string("screen 64 48\0\n", 14), FX_COPY_SH, FX_BAD_ARGUMENT,
         "studio.scene:1: "},
        {"studio.scene", good, 2, FX_BAD_ARGUMENT, "copy hints 2"},
        {"", good, FX_COPY_CMD, FX_BAD_ARGUMENT, "name of 0 bytes"},
        {std::string("a\0b", 3), good, FX_COPY_CMD, FX_BAD_ARGUMENT, "NUL"},
    };
    for (const Case& c : cases) {
        int32_t status = -1;
        EXPECT_EQ(FaceScript(c.name, c.text, c.hints, status), "");
        EXPECT_EQ(status, c.status);
        EXPECT_NE(std::string(fx_last_error()).find(c.message), std::string::npos)
            << fx_last_error();
    }
    EXPECT_EQ(fx_print_named_script(nullptr, 4, good.data(), 1, FX_COPY_CMD), FX_BAD_BUFFER);
    EXPECT_EQ(fx_print_script(nullptr, 4), FX_BAD_BUFFER);
    EXPECT_EQ(fx_print_script(good.data(), -1), FX_BAD_ARGUMENT);
}

TEST(PageFaceStateOnly, ChecksWhatDrawChecksAndLeavesTheFrame) {
    EXPECT_EQ(fx_draw_state_only(), FX_NO_STAGE);
    ASSERT_EQ(fx_create(32, 24), FX_OK);
    EXPECT_EQ(fx_draw_state_only(), FX_NOT_STARTED);
    ASSERT_EQ(fx_set_background_builtin("landscape", 9), FX_OK);
    ASSERT_EQ(fx_initialize(0), FX_OK);
    const char look[] = "s,4,12,6,150,300,10";
    ASSERT_EQ(fx_message(look, sizeof look - 1), FX_OK);
    ASSERT_EQ(fx_frame_from_background(), FX_OK);
    const std::vector<uint8_t> before(fx_frame_bgr(), fx_frame_bgr() + fx_frame_bytes());
    for (int paint = 0; paint < 5; ++paint) {
        ASSERT_EQ(fx_timer(), FX_OK);
        ASSERT_EQ(fx_draw_state_only(), FX_OK);
    }
    EXPECT_EQ(std::vector<uint8_t>(fx_frame_bgr(), fx_frame_bgr() + fx_frame_bytes()), before);
    ASSERT_EQ(fx_draw(), FX_OK);
    EXPECT_NE(std::vector<uint8_t>(fx_frame_bgr(), fx_frame_bgr() + fx_frame_bytes()), before);
}

}  // namespace
