// The memory a run needs, estimated before it starts, and the budget that keeps an
// accidental huge scene (8192 x 8192 for 100000 ticks) from taking the machine down.
#pragma once

#include <cstdint>
#include <string>

namespace fxhost {

// Runs estimated to need more than this are refused unless the limit is lifted. A 32-bit
// previewer (fxpreview.exe) has 2 GiB of address space, so its budget leaves room for the
// program, the plug-ins and the heap's spread.
inline constexpr uint64_t kRunBudgetBytes =
    sizeof(void*) >= 8 ? uint64_t{4} << 30 : uint64_t{3} << 29;

struct RunSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t ticks = 0;
    uint64_t pngFrames = 0;
    uint64_t pictureBytes = 0;  // decoded background and sprite pictures
    uint64_t encoderBytes = 0;  // the animation encoder's frames in flight
    bool animation = true;      // false: no animation is made (--stills, a build without WebP)
};

struct RunEstimate {
    uint64_t frameBytes = 0;    // the frames being painted and encoded
    uint64_t encodedBytes = 0;  // the animation and the PNG frames, held until the end
    uint64_t pictureBytes = 0;
    uint64_t total() const { return frameBytes + encodedBytes + pictureBytes; }
};

// The estimate: a working set of 12 screen pictures for painting and the animation encoder;
// the animation at up to one byte per pixel and tick (busy lossy frames stay below it); each
// PNG frame at its raw size twice (the picture and its file); the animation encoder's frames
// in flight; and the pictures as decoded.
RunEstimate EstimateRun(const RunSize& size);

// "5.3 GiB" for messages: binary units with one decimal.
std::string ApproximateBytes(uint64_t bytes);

// Throws a SceneError at file:line when the estimate exceeds the budget, saying how much the
// run would take and how to make it smaller.
void CheckRunBudget(const RunSize& size, const std::string& file, int line);

}  // namespace fxhost
