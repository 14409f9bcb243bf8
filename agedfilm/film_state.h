// The whole state of the old-film plug-in: one record, zero at load, and the tables it holds.
#pragma once

#include <cstdint>

#include "host_services.h"

namespace agedfilm {

// Eight thresholds: a draw r in 0..511 counts the k of the first entry with r < T[k].
struct CountTable {
    int32_t thresholds[8];
};

// One scratch line. age 0: the record is free; otherwise paints since it appeared, plus one.
struct Scratch {
    int32_t age;
    int32_t x;       // column of the bottom end
    int32_t drift;   // columns moved per frame, -6..6; also the slant of the line
    int32_t bright;  // 1 lightens, 0 darkens
};

inline constexpr int kScratchRecords = 8;
inline constexpr int kEdgeEntries = 543;
inline constexpr int kToneEntries = 768;
inline constexpr int kToneFirstSum = -128;  // tones[0] holds the sum -128
inline constexpr int kGrainEntries = 256;
inline constexpr int kFlickerSteps = 8;
// The grain of 256 pixels byte per channel, twice over: a run from any start reads 768 on.
inline constexpr int kGrainRunBytes = 2 * 3 * kGrainEntries;
// The grain run is kept at every 64-byte alignment a run can start at, so that no vector load
// of it (up to AVX-512's 64 bytes) straddles a cache line.
inline constexpr int kGrainRunAlignments = 64;
// The SSE2 pass's second layout of the run, for pixels that are their own partner, is read
// in 16-byte vectors only.
inline constexpr int kSelfGrainAlignments = 16;

// What a paint does: all of it, or only the changes to the state, with the frame left as it is
// and no speck sent to the host. Both run the same steps, so that a paint of state alone leaves
// the record as the whole paint would.
enum class PaintWork : uint8_t { whole, stateOnly };

struct FilmState;
// The ghost pass a paint runs: the scalar reference or a vector pass proven equal to it.
using GhostPassRoutine = void (*)(FilmState& state, unsigned char* frameBuffer);

struct FilmState {
    HostServices services;
    int32_t screenWidth;
    int32_t screenHeight;
    uint32_t edgeCountX;  // edges drawn from for horizontal speck positions
    uint32_t edgeCountY;  // the same for vertical positions
    int32_t rowStride;    // bytes per FrameBuffer row: 3 x screenWidth
    int32_t dustSprite;
    uint32_t dustHalfWidth;
    uint32_t dustHalfHeight;
    uint32_t dustCells;
    uint32_t randomState;
    uint32_t replayPoint;  // randomState at the start of the last paint that had ticks
    int32_t everyDraw;     // nonzero: every paint counts as a tick
    uint32_t ticks;        // Timer calls since the last paint
    int8_t grain[kGrainEntries];
    int8_t frameGrain[kGrainEntries];  // grain plus this frame's flicker step
    int32_t flicker[kFlickerSteps];
    uint32_t frameCount;  // paints that had ticks, wrapping
    Scratch scratches[kScratchRecords];
    int32_t scratchTarget;
    CountTable dustCounts;
    CountTable scratchCounts;
    int32_t edges[kEdgeEntries];  // edge-weighted distances, j*j/16 rounded
    uint8_t tones[kToneEntries];  // halving and clamping, indexed by sum - kToneFirstSum
    int32_t ghostLevel;           // 0 or less: the effect is off

    // The ghost pass for this processor, chosen once at Initialize.
    GhostPassRoutine ghostPass;
    // This paint's FrameGrain per channel byte for the vector passes, as 127 - g; copy s
    // starts s bytes into the run, so that a run starting anywhere reads one of them in
    // 64-byte aligned vectors, wherever the record itself lies.
    uint8_t invertedGrain[kGrainRunAlignments][kGrainRunBytes];
    // The same run as -((g + 1) >> 1) for the SSE2 pass's pixels that are their own partner,
    // at each 16-byte alignment.
    uint8_t selfGrain[kSelfGrainAlignments][kGrainRunBytes];
};

}  // namespace agedfilm
