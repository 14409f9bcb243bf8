// The built-in scenes behind `make demo`: they parse, their pictures are drawn, and a few
// ticks through the real plug-ins show the effect over the background.
#include "builtin_scenes.h"

#include <gtest/gtest.h>

#include "scene.h"
#include "stage.h"
#include "test_files.h"
#include "timeline.h"

namespace {

class BuiltinScenes : public ::testing::TestWithParam<std::string> {};

TEST_P(BuiltinScenes, ShowTheirEffectWithinAFewTicks) {
    const fxhost::BuiltinScene* builtin = fxhost::FindBuiltinScene(GetParam());
    ASSERT_NE(builtin, nullptr);
    fxhost::Scene scene = fxhost::ParseScene(builtin->text, "builtin:" + builtin->name);
    EXPECT_EQ(scene.output, "out/" + builtin->name + ".webp");
    scene.ticks = 3;  // the commands of tick 0 set the effect going
    std::erase_if(scene.timeline, [](const fxhost::Cue& cue) { return cue.tick >= 3; });

    fxhost::HostState& host = fxhost::ActiveHost();
    fxhost::Stage stage = fxhost::SetUpStage(scene, hosttest::PluginDirectory(), host);
    for (const auto& [number, sprite] : host.sprites) {
        EXPECT_GT(sprite.picture.width, 0) << "sprite " << number;
    }
    std::vector<fxhost::Frame> frames;
    fxhost::TimelineHooks hooks;
    hooks.onFrame = [&](int32_t, const fxhost::Frame& frame) { frames.push_back(frame); };
    fxhost::PlayTimeline(scene, stage, host, hooks);
    const std::vector<uint8_t> background = stage.background.bgr;
    fxhost::TearDownStage(stage, host);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[2].bgr, background);
}

INSTANTIATE_TEST_SUITE_P(Demo, BuiltinScenes, ::testing::Values("fallpetal", "agedfilm"));

TEST(BuiltinScenes, UnknownNameIsNotFound) {
    EXPECT_EQ(fxhost::FindBuiltinScene("glitter"), nullptr);
}

}  // namespace
