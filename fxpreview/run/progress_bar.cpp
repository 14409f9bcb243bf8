/*
 * Counts steps and draws them as a bar of kBarWidth marks with a percentage. Advance decides
 * whether a step is worth drawing, and Draw resets the clock that the log interval is measured
 * from.
 */
#include "progress_bar.h"

#include <chrono>
#include <cstdio>

#include "host_platform.h"

namespace fxhost {

namespace {

constexpr int kBarWidth = 30;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ProgressBar::ProgressBar(std::string label, int32_t total, Clock clock)
    : label_(std::move(label)),
      total_(total > 0 ? total : 1),
      terminal_(StandardErrorIsTerminal()),
      clock_(clock ? std::move(clock) : Clock(SteadySeconds)),
      lastLine_(clock_()) {}

void ProgressBar::Advance() {
    ++done_;
    // True when the step crosses a quarter: with a total of 10, at steps 3, 5, 8 and 10.
    const bool quarter = int64_t{done_} * 4 / total_ != int64_t{done_ - 1} * 4 / total_;
    if (terminal_ || quarter || clock_() - lastLine_ >= kLogInterval) Draw();
}

void ProgressBar::Draw() {
    lastLine_ = clock_();
    // Step 3 of 10 gives 9 marks, and the padding fills the other 21 columns.
    const int filled = static_cast<int>(int64_t{done_} * kBarWidth / total_);
    std::fprintf(stderr, "%s%-12s [%.*s%*s] %3d%% %d/%d%s", terminal_ ? "\r" : "", label_.c_str(),
                 filled, "##############################", kBarWidth - filled, "",
                 static_cast<int>(int64_t{done_} * 100 / total_), done_, total_,
                 terminal_ ? "" : "\n");
    std::fflush(stderr);
}

void ProgressBar::Clear() {
    if (terminal_) std::fprintf(stderr, "\r\033[K");
}

void ProgressBar::Finish() {
    if (terminal_) std::fprintf(stderr, "\n");
}

}  // namespace fxhost
