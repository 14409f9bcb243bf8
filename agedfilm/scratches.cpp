#include "scratches.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "count_table.h"
#include "film_random.h"

namespace agedfilm {

namespace {

constexpr int32_t kShade = 64;  // what a scratch adds to or takes from each channel

// The record with the greatest age, the highest-numbered among equals; -1 when all are free.
int32_t OldestScratch(const FilmState& state) {
    int32_t chosen = -1;
    int32_t oldest = 0;
    for (int32_t n = kScratchRecords - 1; n >= 0; --n) {
        if (state.scratches[n].age > oldest) {
            oldest = state.scratches[n].age;
            chosen = n;
        }
    }
    return chosen;
}

void ActivateScratch(FilmState& state, Scratch& scratch) {
    scratch.age = 1;
    scratch.x = static_cast<int32_t>(FilmRandom(state, static_cast<uint32_t>(state.screenWidth)));
    scratch.drift = static_cast<int32_t>(FilmRandom(state, 13)) - 6;
    scratch.bright = static_cast<int32_t>(FilmRandom(state, 2));
}

void RemoveOldest(FilmState& state, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        const int32_t oldest = OldestScratch(state);
        if (oldest >= 0) state.scratches[oldest].age = 0;
    }
}

void ActivateFree(FilmState& state, int32_t count) {
    for (int32_t n = kScratchRecords - 1; n >= 0 && count > 0; --n) {
        if (state.scratches[n].age != 0) continue;
        ActivateScratch(state, state.scratches[n]);
        --count;
    }
}

// Where a scratch moves this frame, and how much of its line the edge of the screen cuts.
struct ScratchMove {
    int32_t x;
    int32_t cut;  // 0, or minus the runs that would lie past the edge
};

ScratchMove MoveOf(const Scratch& scratch, int32_t width) {
    if (width <= 0) return ScratchMove{scratch.x, 0};
    const int64_t moved = int64_t{scratch.x} + scratch.drift;
    int64_t cut = 0;
    if (moved < 0) cut = moved;                        // crosses the left edge
    if (moved >= width) cut = int64_t{width} - moved;  // crosses the right edge
    // On a screen of 6 or more columns a single wrap lands inside; a narrower screen (or a
    // column left over from a wider one) needs the full remainder to stay on the screen.
    const int64_t wrapped = (moved % width + width) % width;
    // A cut past the largest drift leaves only the first run, as any larger one does.
    return ScratchMove{static_cast<int32_t>(wrapped),
                       static_cast<int32_t>(std::max<int64_t>(cut, -6))};
}

using ShadeRun = void (*)(unsigned char* pixel, ptrdiff_t stride, int32_t count);

void LightenRun(unsigned char* pixel, ptrdiff_t stride, int32_t count) {
    for (int32_t n = 0; n < count; ++n, pixel += stride) {
        for (int c = 0; c < 3; ++c) pixel[c] = pixel[c] > 255 - kShade ? 255 : pixel[c] + kShade;
    }
}

void DarkenRun(unsigned char* pixel, ptrdiff_t stride, int32_t count) {
    for (int32_t n = 0; n < count; ++n, pixel += stride) {
        for (int c = 0; c < 3; ++c) pixel[c] = pixel[c] < kShade ? 0 : pixel[c] - kShade;
    }
}

// The screen the lines are drawn on, and how one line's pixels are changed.
struct LineCanvas {
    unsigned char* frameBuffer;
    int32_t width;
    int32_t height;
    ShadeRun shade;
};

// One run of a line, rows counted from the bottom; a run in a column off the screen is
// left out, so the line is clipped to the screen.
void DrawRun(const LineCanvas& canvas, int64_t column, int32_t firstRow, int32_t rows) {
    if (column < 0 || column >= canvas.width) return;
    const ptrdiff_t stride = ptrdiff_t{3} * canvas.width;
    canvas.shade(canvas.frameBuffer + firstRow * stride + 3 * column, stride, rows);
}

// Climbs from the bottom row in column x: a first run of (H mod n) + H div n rows, then
// n + cut - 1 more runs of H div n rows, each one column further in the drift's direction.
void DrawLine(const LineCanvas& canvas, int32_t x, int32_t drift, int32_t cut) {
    const int32_t n = std::abs(drift);
    if (n == 0) {
        DrawRun(canvas, x, 0, canvas.height);
        return;
    }
    const int32_t runLength = canvas.height / n;
    const int32_t firstRun = canvas.height % n + runLength;
    const int32_t runs = n + cut;
    const int32_t sideways = drift > 0 ? 1 : -1;
    DrawRun(canvas, x, 0, firstRun);
    int32_t row = firstRun;
    for (int32_t run = 1; run < runs; ++run, row += runLength) {
        DrawRun(canvas, int64_t{x} + run * sideways, row, runLength);
    }
}

}  // namespace

void UpdateScratches(FilmState& state) {
    const int32_t target = DrawCount(state, state.scratchCounts);
    const int32_t change = state.scratchTarget - target;
    state.scratchTarget = target;
    if (change > 0) RemoveOldest(state, change);
    if (change < 0) ActivateFree(state, -change);
}

void DrawScratches(FilmState& state, unsigned char* frameBuffer) {
    UpdateScratches(state);
    const bool drawn = frameBuffer != nullptr && state.screenWidth > 0 && state.screenHeight > 0;
    for (Scratch& scratch : state.scratches) {
        if (scratch.age == 0) continue;
        scratch.age = static_cast<int32_t>(static_cast<uint32_t>(scratch.age) + 1u);
        const int32_t x = scratch.x;
        const ScratchMove move = MoveOf(scratch, state.screenWidth);
        if (state.ticks != 0) scratch.x = move.x;
        if (!drawn) continue;
        const LineCanvas canvas{frameBuffer, state.screenWidth, state.screenHeight,
                                scratch.bright != 0 ? LightenRun : DarkenRun};
        DrawLine(canvas, x, scratch.drift, move.cut);
    }
}

}  // namespace agedfilm
