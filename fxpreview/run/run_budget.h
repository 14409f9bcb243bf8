// The memory a run needs, estimated before it starts, and the budget that keeps a run too
// large for the machine from starting. Finished frames go to disk as they are encoded, so
// what a run holds does not grow with its ticks: it is the frames being painted, the frames
// the encoders hold at once, and the pictures.
#pragma once

#include <cstdint>
#include <string>

namespace fxhost {

// Runs estimated to need more than this are refused unless the limit is lifted. A 32-bit
// previewer (fxpreview.exe) has 2 GiB of address space, so its budget leaves room for the
// program, the plug-ins and the heap's spread. A run estimated at exactly the budget runs.
inline constexpr uint64_t kRunBudgetBytes =
    sizeof(void*) >= 8 ? uint64_t{4} << 30 : uint64_t{3} << 29;

// The frames being painted: the background, the frame the plug-ins draw on and the copy the
// animation encoder keeps of the frame before, 3 bytes a pixel each, and a frame handed to
// an encoder. Without an animation there is no copy of the frame before.
inline constexpr uint64_t kPaintingBytesPerPixel = 12;
inline constexpr uint64_t kStillsPaintingBytesPerPixel = 9;
// What every run holds whatever its size: the program, its libraries and the plug-ins, their
// static data and the heap's own (measured as the peak of a 320 x 240 run: 7 MiB).
inline constexpr uint64_t kProgramBytes = uint64_t{6} << 20;

struct RunSize {
    int32_t width = 0;
    int32_t height = 0;
    uint64_t pictureBytes = 0;     // decoded background and sprite pictures
    uint64_t encoderBytes = 0;     // the animation encoder's frames in flight
    uint64_t pngEncoderBytes = 0;  // the PNG encoders' frames in flight
    bool animation = true;         // false for PNG frames alone
    // Both encoders run their jobs on the painting thread, one at a time (a single thread
    // each): the larger of the two is held at once, not both.
    bool encodersInline = false;
};

// An upper bound of the run's peak memory (its resident set), never more than about 1.5 times
// the peak measured in the benchmark and test cases.
struct RunEstimate {
    uint64_t programBytes = 0;
    uint64_t paintingBytes = 0;
    uint64_t encoderBytes = 0;  // animation and PNG encoders
    uint64_t pictureBytes = 0;
    uint64_t total() const { return programBytes + paintingBytes + encoderBytes + pictureBytes; }
};

RunEstimate EstimateRun(const RunSize& size);

// "5.3 GiB" for messages: binary units with one decimal.
std::string ApproximateBytes(uint64_t bytes);

// Throws a SceneError at file:line when the estimate exceeds the budget, saying how much the
// run would take and how to make it smaller.
void CheckRunBudget(const RunSize& size, const std::string& file, int line);

}  // namespace fxhost
