// A run's files estimated from its first frames, and the runs refused by the estimate alone,
// without rendering them: an animation past what a WebP file can hold, and files past the
// free space of the output's disk.
#include "output_size.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene.h"
#include "webp_container.h"

namespace {

using fxhost::OutputPlan;
using fxhost::OutputTrial;
using ::testing::HasSubstr;

// A film over 1920 x 1080 as its first 8 frames encode at the default settings: every frame
// changes whole, about 1.6 MB each (2700 such ticks made a file past the WebP limit).
constexpr OutputTrial kFilmTrial{8, 1700000, 7 * 1630000, 0};

TEST(OutputSize, ProjectsTheFirstFramesOverTheRun) {
    const fxhost::OutputEstimate estimate =
        fxhost::EstimateOutput(kFilmTrial, OutputPlan{1800, 1, 3});
    const uint64_t later = 1630000 + fxhost::kWebpFrameOverhead;
    EXPECT_EQ(estimate.animationBytes,
              fxhost::kWebpHeaderBytes + 1700000 + fxhost::kWebpFrameOverhead + 1799 * later);
    EXPECT_EQ(estimate.pngBytes, 0u);
    // Without later frames in the trial, each later frame counts as much as the first.
    const fxhost::OutputEstimate single =
        fxhost::EstimateOutput(OutputTrial{1, 1000, 0, 500}, OutputPlan{10, 1, 4});
    EXPECT_EQ(single.animationBytes,
              fxhost::kWebpHeaderBytes + 10 * (1000 + fxhost::kWebpFrameOverhead));
    EXPECT_EQ(single.pngBytes, 2000u);
    EXPECT_EQ(single.total(), single.animationBytes + 2000u);
    // PNG frames alone.
    EXPECT_EQ(fxhost::EstimateOutput(OutputTrial{0, 0, 0, 700}, OutputPlan{0, 1, 3}).total(),
              2100u);
}

TEST(OutputSize, AnAnimationPastTheWebpLimitIsRefusedWithWhatWouldFit) {
    EXPECT_NO_THROW(
        fxhost::CheckAnimationFitsWebp(kFilmTrial, OutputPlan{1800, 1, 0}, "m.scene", 3));
    EXPECT_THAT(
        [] {
            fxhost::CheckAnimationFitsWebp(kFilmTrial, OutputPlan{2700, 1, 0}, "m.scene", 3);
        },
        ::testing::ThrowsMessage<fxhost::SceneError>(::testing::AllOf(
            ::testing::StartsWith("m.scene:3: the animation would take about 4.1 GiB "
                                  "(estimated from its first 8 frames), more than the 4.0 GiB a "
                                  "WebP file can hold: give fewer ticks (about 2634 fit)"),
            HasSubstr("--draft"), HasSubstr("--stills"), HasSubstr("--frames"))));
    // Two paints a tick: half the ticks fit.
    EXPECT_THAT(
        [] {
            fxhost::CheckAnimationFitsWebp(kFilmTrial, OutputPlan{5400, 2, 0}, "m.scene", 3);
        },
        ::testing::ThrowsMessage<fxhost::SceneError>(HasSubstr("(about 1317 fit)")));
    // The limit itself: one byte more is refused.
    const uint64_t room =
        fxhost::kMaxWebpFileBytes - fxhost::kWebpHeaderBytes - 2 * fxhost::kWebpFrameOverhead;
    const OutputTrial exact{2, room / 2, room - room / 2, 0};
    EXPECT_NO_THROW(fxhost::CheckAnimationFitsWebp(exact, OutputPlan{2, 1, 0}, "m.scene", 3));
    const OutputTrial over{2, room / 2, room - room / 2 + 1, 0};
    EXPECT_THROW(fxhost::CheckAnimationFitsWebp(over, OutputPlan{2, 1, 0}, "m.scene", 3),
                 fxhost::SceneError);
}

TEST(OutputSize, FilesPastTheFreeSpaceAreRefusedNamingBothSizes) {
    const fxhost::OutputEstimate estimate{3u << 30, 1u << 29};
    EXPECT_NO_THROW(
        fxhost::CheckOutputFitsDisk(estimate, kFilmTrial, estimate.total(), "out", "m.scene", 5));
    EXPECT_NO_THROW(
        fxhost::CheckOutputFitsDisk(estimate, kFilmTrial, std::nullopt, "out", "m.scene", 5));
    EXPECT_THAT(
        [&] {
            fxhost::CheckOutputFitsDisk(estimate, kFilmTrial, estimate.total() - 1, "out",
                                        "m.scene", 5);
        },
        ::testing::ThrowsMessage<fxhost::SceneError>(::testing::StartsWith(
            "m.scene:5: the run would write about 3.5 GiB (the animation 3.0 GiB, the PNG "
            "frames 512.0 MiB; estimated from its first 8 frames) into folder 'out', but its "
            "disk has only 3.5 GiB free")));
    EXPECT_THAT(
        [&] {
            fxhost::CheckOutputFitsDisk({0, 5000}, OutputTrial{0, 0, 0, 1000}, 4000, "", "--output",
                                        0);
        },
        ::testing::ThrowsMessage<fxhost::SceneError>(::testing::StartsWith(
            "--output: the run would write about 4.9 KiB (estimated from its first PNG frame) "
            "into the current folder, but its disk has only 3.9 KiB free")));
}

}  // namespace
