// Drives agedfilm through a decoded sequence of calls and checks what its entry points show:
// Initialize returns 256, Timer 1 and Message 0; with the effect off (before any "s", or after
// an "s" whose first value is below 0) a Draw changes no pixel and draws no sprite; with the
// every-draw flag 0 a Draw repeated with no call between paints exactly what the previous
// one painted, dust included, once that one had no tick either (the scratches move after
// they are drawn, so the first paint after a ticked one shows them a step further on).
#pragma once

#include <functional>
#include <optional>

#include "byte_source.h"
#include "call_runner.h"

namespace fuzzing {

inline constexpr char kFilmLetters[] = "s";

class FilmDriver {
public:
    explicit FilmDriver(const PluginEntries& entries) : runner_(entries) {}

    // One decoded operation: a command, a run of ticks, a paint, a repaint, Initialize, or a
    // change of the host's answers or screen.
    void Step(ByteSource& in);

    uint64_t calls() const { return runner_.calls(); }
    // Bounds the screen bytes the Draws of this driver give in all (the fuzz targets: per
    // input); a paint beyond is skipped, its input bytes read all the same.
    void LimitDrawnBytes(uint64_t bytes) { runner_.LimitDrawnBytes(bytes); }

    std::function<void()> afterCall;                 // state checks after every call
    std::function<void(const Painting&)> afterDraw;  // picture checks after every Draw

private:
    void SendCommand(const std::string& command);
    void Tick(ByteSource& in);
    void Paint(ByteSource& in);
    void RepaintUnchanged();
    void Repaint(Painting& into);
    void Initialize(const std::optional<std::string>& argument);
    void ChangeHost(ByteSource& in);
    void Called();

    CallRunner runner_;
    std::vector<unsigned char> picture_;  // the picture of the next Draw
    Painting painting_;                   // the Draw under way
    Painting again_;                      // a repaint of the last Draw
    Painting last_;                       // the last Draw's, while hasLast_
    bool hasLast_ = false;                // no call has followed the last Draw
    bool lastPaintingTicked_ = false;     // Timer was called before that Draw
    bool ticked_ = false;                 // Timer was called since the last Draw
    bool effectOn_ = false;
    // False once an Initialize argument asked for a new frame on every Draw, until an
    // Initialize argument asks for none again.
    bool replays_ = true;
};

}  // namespace fuzzing
