// How the pixel path reads the band ahead, chosen by what Draws of about the same field cost
// each way on this machine. Reading the whole band ahead pays where the petals cover much of
// it and costs a whole band's reads where they cover little; asking for the lines under the
// next strip's petals costs a second walk over them; where each way is cheapest depends on
// the memory, on the cache and on what else uses them, so the choice follows measured times.
// Only the speed depends on it: a read-ahead asks for lines and never changes a pixel.
#pragma once

#include <cstdint>

namespace fallpetal {

enum ReadAheadWay : int32_t {
    kStraight = 0,  // no read-ahead: each petal row waits for its lines
    kWholeBand,     // each strip's successor, every line of it
    kUnderPetals,   // the lines the successor's petals will be drawn on
};
inline constexpr int32_t kReadAheadWays = 3;

// Fields are told apart by their density (the petals' bytes over the band's) in classes of a
// quarter octave: fields of one class cost about the same each way.
inline constexpr int32_t kDensityClasses = 64;

// The ways not the cheapest are taken again now and then, in turn, so that a change of the
// machine's memory speed is followed: after kTrialDraws Draws of the class times the square
// of the ratio of the tried way's cost to the cheapest's (at most kLongestTrialGap Draws).
// The trials then cost at most a 64th more than the cheapest way alone (kTrialRun Draws of
// a way r times as dear in kTrialDraws x r^2 Draws), and a way about as cheap is tried often.
inline constexpr int64_t kTrialDraws = 64;
inline constexpr int64_t kLongestTrialGap = 4096;

// A trial takes its way for this many Draws in a row and keeps the cost of the last: what a
// Draw costs depends on what the Draws before it left in the cache (after Draws that read
// the whole band or only the lines under the petals, a field painted straight took 1.3,
// 0.9, then 0.44 ms for its first three Draws at 7680 x 4320, and 0.38 ms from then on),
// and the way taken from then on meets what the same way left.
inline constexpr int32_t kTrialRun = 4;

struct DensityCosts {
    int64_t nanoseconds[kReadAheadWays];  // a Draw's smoothed cost each way; 0: unmeasured
    int64_t drawsSinceTrial;
    int32_t nextTrial;  // the way the next trial may take (the cheapest is skipped)
    int32_t runWay;     // the way of the trial under way
    int32_t runLeft;    // its Draws still to come
};

struct ReadAheadChoice {
    int64_t bandBytes;  // the band the costs were measured over; another band starts afresh
    DensityCosts classes[kDensityClasses];
    int32_t pendingClass;  // 1 + the class of the Draw under way whose cost is kept; 0 for none
    int32_t pendingWay;    // the way of that Draw, or of the last one
};

// The class of a field of fieldBytes (>= 0) over a band of bandBytes (> 0): grows with the
// density, 0 .. kDensityClasses - 1.
int32_t DensityClass(int64_t fieldBytes, int64_t bandBytes);

// The way the coming Draw reads ahead: a trial of each way in turn, then the cheapest, and
// trials of the others now and then. The Draw's cost then goes to RecordDrawCost.
ReadAheadWay ChooseReadAhead(ReadAheadChoice& choice, int64_t fieldBytes, int64_t bandBytes);

// The cost of the Draw ChooseReadAhead chose for; ignored when none is pending, and for a
// trial's Draws but its last.
void RecordDrawCost(ReadAheadChoice& choice, int64_t nanoseconds);

}  // namespace fallpetal
