// A progress bar on standard error. On a terminal it redraws one line in place, at most ten
// times a second, fitted to the terminal's width, with nothing but a carriage return and
// blanks (no escape codes, which a console may not take); otherwise it prints a line at every
// quarter and at least every kLogInterval seconds, so that logs stay short but a long render
// still shows it is alive. Each line tells the time left and the bytes written so far. A bar
// that ends without Finish (a fault) ends its line first, so the fault starts on a line of
// its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fxhost {

class ProgressBar {
public:
    // Seconds from any fixed start; a steady clock unless a test gives its own.
    using Clock = std::function<double()>;
    // Where the bar's text goes: the one function all of it is written through.
    using Writer = std::function<void(const std::string& text)>;
    static constexpr double kLogInterval = 5.0;
    static constexpr double kRedrawInterval = 0.1;

    // Where the bar is shown: standard error, as it is, unless a test gives its own.
    struct Face {
        bool terminal = false;
        int columns = 80;  // the terminal's width
        Writer write;
    };
    static Face StandardError();

    ProgressBar(std::string label, int32_t total, Clock clock = nullptr,
                Face face = StandardError());
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // One more step done; bytesWritten is what the run has written so far.
    void Advance(uint64_t bytesWritten = 0);

    // Takes the bar off the terminal line so that other output can be printed; the next
    // Advance draws it again.
    void Clear();

    // Ends the bar's line.
    void Finish();

private:
    void Draw(double now);
    std::string Line(double now) const;

    std::string label_;
    int32_t total_;
    int32_t done_ = 0;
    uint64_t bytes_ = 0;
    Clock clock_;
    Face face_;
    double start_;
    double lastLine_;     // when the log last got a line, or the terminal's line was drawn
    bool drawn_ = false;  // the terminal's line holds the bar
    bool everDrawn_ = false;
};

// How many columns text takes on a terminal: one a character, two for the wide ones of East
// Asian scripts, none for combining marks.
int TerminalWidthOf(const std::string& text);

}  // namespace fxhost
