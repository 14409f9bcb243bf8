// The preview window's frames-a-second figure: exact for a steady rate, and the rate of
// playing after a pause and single steps, however long the pause.
#include "frame_rate_meter.h"

#include <gtest/gtest.h>

namespace {

using fxhost::FrameRateMeter;

// Shows count frames at rate from start on; returns the time of the last.
double Play(FrameRateMeter& meter, double start, int rate, int count) {
    double now = start;
    for (int i = 0; i < count; ++i) {
        now = start + double(i) / rate;
        meter.FrameShown(now);
    }
    return now;
}

TEST(FrameRateMeter, ReadsASteadyRateExactly) {
    for (const int rate : {24, 30, 60}) {
        FrameRateMeter meter;
        EXPECT_EQ(meter.FramesPerSecond(), 0);
        Play(meter, 10.0, rate, 3 * rate + 1);
        EXPECT_NEAR(meter.FramesPerSecond(), rate, 1e-9) << rate;
    }
}

TEST(FrameRateMeter, LeavesOutPausesAndSteps) {
    FrameRateMeter meter;
    double now = Play(meter, 0.0, 30, 61);
    ASSERT_NEAR(meter.FramesPerSecond(), 30, 1e-9);
    meter.Pause();
    // Ten seconds paused, with a step every three seconds.
    for (int step = 1; step <= 3; ++step) EXPECT_FALSE(meter.FrameShown(now + 3.0 * step));
    EXPECT_NEAR(meter.FramesPerSecond(), 30, 1e-9) << "the figure stays while paused";
    meter.Resume();
    now += 10.0;
    // The first second after playing on: 24 frames a second, not diluted by the pause.
    bool figured = false;
    for (int i = 0; i <= 24; ++i) figured = meter.FrameShown(now + i / 24.0) || figured;
    EXPECT_TRUE(figured);
    EXPECT_NEAR(meter.FramesPerSecond(), 24, 1e-9);
}

TEST(FrameRateMeter, APauseWithinAMeasureStartsItAgain) {
    FrameRateMeter meter;
    Play(meter, 0.0, 30, 16);  // half a second
    meter.Pause();
    meter.Resume();
    Play(meter, 20.0, 30, 31);
    EXPECT_NEAR(meter.FramesPerSecond(), 30, 1e-9);
}

}  // namespace
