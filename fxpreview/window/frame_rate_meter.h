// The frames a second that the preview window shows, for its title: measured over about a
// second of playing at a time, between frames, so that a steady rate reads exactly. Time spent
// paused is left out and frames shown by single steps are not counted, so that the figure
// after pausing and stepping is the rate of playing, not diluted by the pause.
#pragma once

#include <cstdint>
#include <optional>

namespace fxhost {

class FrameRateMeter {
public:
    // Seconds from any fixed start, as the caller's steady clock gives them.
    using Seconds = double;

    // Playing stops: the figure stays the last one measured.
    void Pause();

    // Playing goes on: the next frame shown starts a new measure.
    void Resume();

    // A frame is on show. True when this made a new figure (about once a second of playing).
    bool FrameShown(Seconds now);

    // The last figure, 0 before the first second of playing.
    double FramesPerSecond() const { return figure_; }

private:
    bool playing_ = true;
    std::optional<Seconds> since_;  // the frame the measure counts from
    int64_t frames_ = 0;            // frames shown after it
    double figure_ = 0;
};

}  // namespace fxhost
