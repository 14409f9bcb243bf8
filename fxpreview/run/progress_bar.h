// A progress bar on standard error. On a terminal it redraws one line in place; otherwise it
// prints a line at every quarter and at least every kLogInterval seconds, so that logs stay
// short but a long render still shows it is alive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fxhost {

class ProgressBar {
public:
    // Seconds from any fixed start; a steady clock unless a test gives its own.
    using Clock = std::function<double()>;
    static constexpr double kLogInterval = 5.0;

    ProgressBar(std::string label, int32_t total, Clock clock = nullptr);

    // One more step done.
    void Advance();

    // Takes the bar off the terminal line so that other output can be printed; the next
    // Advance draws it again.
    void Clear();

    // Ends the bar's line.
    void Finish();

private:
    void Draw();

    std::string label_;
    int32_t total_;
    int32_t done_ = 0;
    bool terminal_;
    Clock clock_;
    double lastLine_;  // when the log last got a line
};

}  // namespace fxhost
