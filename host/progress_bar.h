// A progress bar on standard error. On a terminal it redraws one line in place; otherwise it
// prints a line at every quarter, so that logs stay short.
#pragma once

#include <cstdint>
#include <string>

namespace fxhost {

class ProgressBar {
public:
    ProgressBar(std::string label, int32_t total);

    // One more step done.
    void Advance();

    // Takes the bar off the terminal line so that other output can be printed; the next
    // Advance draws it again.
    void Clear();

    // Ends the bar's line.
    void Finish();

private:
    void Draw() const;

    std::string label_;
    int32_t total_;
    int32_t done_ = 0;
    bool terminal_;
};

}  // namespace fxhost
