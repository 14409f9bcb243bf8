// Drives fallpetal through a decoded sequence of calls and checks what its entry points show:
// Message returns 0 and every picture AllocDIB handed out is given back by the time it
// returns; "g" writes a NUL-terminated report of at most 61 characters which, sent back,
// reproduces itself; "n" writes a count of 0 or more; Timer answers 0 or 1; a Draw repeated
// with no call between paints exactly what the previous one painted.
#pragma once

#include <functional>
#include <optional>

#include "byte_source.h"
#include "call_runner.h"

namespace fuzzing {

inline constexpr char kPetalLetters[] = "istgxefnhpr";

class PetalDriver {
public:
    explicit PetalDriver(const PluginEntries& entries) : runner_(entries) {}

    // One decoded operation: a command, a run of ticks, a paint, a report round trip,
    // Initialize, Finalize, or a change of the host's answers or screen.
    void Step(ByteSource& in);
    // Releases everything ("x", then Finalize); no picture may stay with the plug-in.
    void Finish();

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
    void RoundTripReport();
    void ChangeHost(ByteSource& in);
    void Called();

    CallRunner runner_;
    std::vector<unsigned char> picture_;  // the picture of the next Draw
    Painting painting_;                   // the Draw under way
    Painting again_;                      // its repeat
    Painting last_;                       // the last Draw's, while hasLast_
    bool hasLast_ = false;                // no call has followed the last Draw
};

// Checks the answer buffer of a "g" command and returns the report it holds.
std::string CheckedReport(const MessageOutcome& outcome);

}  // namespace fuzzing
