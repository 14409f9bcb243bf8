// The progress bar in a log (standard error is a file under the test): a line at each quarter
// and, in a long render, one at least every few seconds.
#include "progress_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Advances the bar through total steps, the clock moving secondsPerStep each; the log lines.
std::vector<std::string> LogOf(int32_t total, double secondsPerStep) {
    double now = 100;
    ::testing::internal::CaptureStderr();
    {
        fxhost::ProgressBar bar("s.scene", total, [&] { return now; });
        for (int32_t i = 0; i < total; ++i) {
            now += secondsPerStep;
            bar.Advance();
        }
        bar.Finish();
    }
    return Lines(::testing::internal::GetCapturedStderr());
}

TEST(ProgressBarInALog, PrintsTheQuartersOfAQuickRender) {
    const auto lines = LogOf(8, 0.01);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr(" 25% 2/8"));
    EXPECT_THAT(lines[3], ::testing::HasSubstr("100% 8/8"));
}

TEST(ProgressBarInALog, PrintsEveryFewSecondsOfASlowRender) {
    // 40 steps of 2 s: a line every third step (6 s >= 5 s) besides the quarters.
    const auto lines = LogOf(40, 2.0);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("3/40"));
    EXPECT_THAT(lines[1], ::testing::HasSubstr("6/40"));
    EXPECT_THAT(lines.back(), ::testing::HasSubstr("40/40"));
    EXPECT_GE(lines.size(), 40u / 3);
    EXPECT_LE(lines.size(), 40u / 3 + 4);
}

}  // namespace
