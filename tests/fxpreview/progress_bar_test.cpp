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

namespace {

// A bar drawn on a terminal of the given width, its text captured as written.
struct TerminalBar {
    explicit TerminalBar(std::string label, int32_t total, int columns = 80)
        : bar(
              std::move(label), total, [this] { return now; }, Face(columns)) {}

    fxhost::ProgressBar::Face Face(int columns) {
        fxhost::ProgressBar::Face face;
        face.terminal = true;
        face.columns = columns;
        face.write = [this](const std::string& text) {
            written += text;
            ++writes;
        };
        return face;
    }

    // The lines as drawn: the text between carriage returns and line ends.
    std::vector<std::string> Drawn() const {
        std::vector<std::string> lines;
        std::string line;
        for (const char c : written) {
            if (c == '\r' || c == '\n') {
                if (!line.empty() && line.find_first_not_of(' ') != std::string::npos)
                    lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        return lines;
    }

    double now = 100;
    std::string written;
    int writes = 0;
    fxhost::ProgressBar bar;
};

// However fast the ticks come, the line is drawn at most ten times a second, and the last
// step always.
TEST(ProgressBarOnATerminal, RedrawsAtMostTenTimesASecond) {
    TerminalBar t("s.scene", 1000);
    for (int i = 0; i < 1000; ++i) {
        t.now += 0.001;  // a second in all
        t.bar.Advance();
    }
    t.bar.Finish();
    const auto lines = t.Drawn();
    EXPECT_GE(lines.size(), 9u);
    EXPECT_LE(lines.size(), 12u);
    EXPECT_THAT(lines.back(), ::testing::HasSubstr("100% 1000/1000"));
}

// No escape code reaches the terminal: a line is cleared with blanks; and every line fits in
// the width, the label cut (at a character, here in a Japanese name) to make room.
TEST(ProgressBarOnATerminal, FitsTheWidthWithoutEscapeCodes) {
    const std::string label = "\xe5\x85\xa8\xe7\x94\xbb\xe9\x9d\xa2-a-rather-long-scene-name.scene";
    for (const int columns : {120, 80, 40, 20}) {
        TerminalBar t(label, 50, columns);
        for (int i = 0; i < 50; ++i) {
            t.now += 0.5;
            t.bar.Advance(uint64_t{1} << 20);
            if (i == 25) t.bar.Clear();
        }
        t.bar.Finish();
        EXPECT_EQ(t.written.find('\x1b'), std::string::npos) << columns;
        for (const std::string& line : t.Drawn()) {
            EXPECT_LE(fxhost::TerminalWidthOf(line), columns - 1) << columns << ": " << line;
        }
        EXPECT_THAT(t.Drawn().back(), ::testing::HasSubstr("50/50")) << columns;
    }
    EXPECT_EQ(fxhost::TerminalWidthOf("\xe5\x85\xa8\xe7\x94\xbb"
                                      "ab"),
              6);
}

// Each line tells the time left, from the pace so far, and the bytes written.
TEST(ProgressBarOnATerminal, ShowsTheTimeLeftAndTheBytesWritten) {
    TerminalBar t("s.scene", 100, 120);
    for (int i = 0; i < 25; ++i) {
        t.now += 2.0;
        t.bar.Advance(uint64_t{3} << 20);
    }
    t.bar.Finish();
    // 25 steps in 50 s: 75 more take 150 s.
    EXPECT_THAT(t.Drawn().back(), ::testing::HasSubstr("25/100, 2 min 30 s left, 3.0 MiB"));
}

// A bar ended by a fault (no Finish) ends its line, so the fault starts on a line of its own.
TEST(ProgressBarOnATerminal, EndsItsLineWhenARunEndsWithoutFinishing) {
    std::string written;
    {
        TerminalBar t("s.scene", 10);
        t.bar.Advance();
        t.bar.Advance();
        written = t.written;
    }
    TerminalBar probe("s.scene", 10);
    {
        fxhost::ProgressBar bar(
            "s.scene", 10, [] { return 0.0; }, probe.Face(80));
        bar.Advance();
    }
    ASSERT_FALSE(probe.written.empty());
    EXPECT_EQ(probe.written.back(), '\n');
    EXPECT_NE(written.back(), '\n');  // before it went, the line was still the bar's
}

}  // namespace
