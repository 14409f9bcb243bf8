// Calls a plug-in's entry points the way a host engine does, with every buffer it hands over
// in guarded memory: the command text ends at its NUL right before a guard page, the result
// integer and the 62-byte answer buffer touch theirs, and so does the FrameBuffer. Counts the
// calls, and prints each one when FUZZ_TRACE is set, so that a replayed input shows its way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_source.h"
#include "call_decoder.h"
#include "guarded_buffer.h"
#include "plugin_abi.h"

namespace fuzzing {

struct PluginEntries {
    InitializeEntry initialize = nullptr;
    FinalizeEntry finalize = nullptr;  // agedfilm has none
    TimerEntry timer = nullptr;
    DrawEntry draw = nullptr;
    MessageEntry message = nullptr;
};

// The smallest answer buffer a plug-in may be given: a 61-character report and its NUL.
inline constexpr size_t kAnswerBytes = 62;
// What the result integer and the answer buffer hold before Message; a plug-in that does
// not write them leaves these values.
inline constexpr int32_t kUnwrittenResult = 0x5A5A5A5A;
inline constexpr char kUnwrittenText = '\x7F';

struct MessageOutcome {
    int32_t returned;
    int32_t result;
    std::string answer;  // the answer buffer, all 62 bytes
};

struct Painting {
    std::vector<unsigned char> before;  // the picture handed to Draw
    std::vector<unsigned char> after;   // the picture after Draw
    DrawRect rect;
    uint64_t renderCalls;
    uint64_t renderDigest;
};

class CallRunner {
public:
    explicit CallRunner(const PluginEntries& entries);

    int32_t Initialize(const std::optional<std::string>& argument);
    int32_t Finalize();
    int32_t Timer();
    MessageOutcome Message(const std::string& command);
    // Paints `picture` through Draw into `into`, whose buffers are reused: screen-sized
    // copies made afresh for every Draw cost more than the Draw itself.
    void Draw(const std::vector<unsigned char>& picture, const DrawRect& rect, Painting& into);

    uint64_t calls() const { return calls_; }

    // The screen bytes all Draws together may still be given: a Draw beyond is not made.
    // Unbounded unless set.
    void LimitDrawnBytes(uint64_t bytes) { drawBudget_ = bytes; }
    bool MayDraw(size_t frameBytes) const { return drawnBytes_ + frameBytes <= drawBudget_; }

private:
    PluginEntries entries_;
    uint64_t calls_ = 0;
    uint64_t drawnBytes_ = 0;
    uint64_t drawBudget_ = UINT64_MAX;
    // Refilled for every call; kept, since mapping guard pages costs more than most calls.
    guarded::GuardedBuffer result_;
    guarded::GuardedBuffer answer_;
    guarded::GuardedBuffer rect_;
};

// A picture of the host's screen size: random, black, white or striped, written into
// `picture` (its buffer reused).
void DecodePicture(ByteSource& in, const ScreenSize& screen, std::vector<unsigned char>& picture);
// Reads the bytes DecodePicture reads, for a picture that is not painted.
void SkipPicture(ByteSource& in);

// Whether the FUZZ_TRACE environment variable asks for every call to be printed.
bool Tracing();

}  // namespace fuzzing
