/*
 * Counts frames from a starting time; Pause and Resume clear it, so the next frame shown while
 * playing only opens a measure.
 */
#include "frame_rate_meter.h"

namespace fxhost {

namespace {

constexpr FrameRateMeter::Seconds kMeasure = 1.0;

}  // namespace

void FrameRateMeter::Pause() {
    playing_ = false;
    since_.reset();
}

void FrameRateMeter::Resume() {
    playing_ = true;
    since_.reset();
}

bool FrameRateMeter::FrameShown(Seconds now) {
    if (!playing_) return false;
    if (!since_) {
        since_ = now;
        frames_ = 0;
        return false;
    }
    ++frames_;
    const Seconds spent = now - *since_;
    if (spent < kMeasure) return false;
    // Dividing by the time really spent keeps 31 frames in 1.033 s at 30.0.
    figure_ = double(frames_) / spent;
    since_ = now;
    frames_ = 0;
    return true;
}

}  // namespace fxhost
