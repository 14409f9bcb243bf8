// Whether the pixel path reads the band ahead strip by strip, chosen by what Draws of about the
// same field cost each way on this machine. Reading ahead pays where the petals cover much of
// the band and costs a whole band's reads where they cover little; where the two ways cost the
// same depends on the memory and on what else uses it, so the choice follows measured times.
// Only the speed depends on it: the read-ahead asks for lines and never changes a pixel.
#pragma once

#include <cstdint>

namespace fallpetal {

// Fields are told apart by their density (the petals' bytes over the band's) in classes of a
// quarter octave: fields of one class cost about the same either way.
inline constexpr int32_t kDensityClasses = 64;

// Each way is taken again now and then, so that a change of the machine's memory speed is
// followed: after kTrialDraws Draws of the class times how many times the cheaper way the
// other costs (at most kLongestTrialGap), so that a way far dearer is rarely paid for.
inline constexpr int64_t kTrialDraws = 64;
inline constexpr int64_t kLongestTrialGap = 4096;

struct DensityCosts {
    int64_t nanoseconds[2];  // a Draw's smoothed cost, [0] straight, [1] read ahead; 0: unmeasured
    int64_t drawsSinceTrial;
};

struct ReadAheadChoice {
    int64_t bandBytes;  // the band the costs were measured over; another band starts afresh
    DensityCosts classes[kDensityClasses];
    int32_t pendingClass;  // 1 + the class of the Draw under way; 0 for none
    int32_t pendingWay;    // the way of that Draw, or of the last one
};

// The class of a field of fieldBytes (>= 0) over a band of bandBytes (> 0): grows with the
// density, 0 .. kDensityClasses - 1.
int32_t DensityClass(int64_t fieldBytes, int64_t bandBytes);

// Whether the coming Draw reads ahead: each way once while a class has no cost of it, then the
// cheaper way, and the other one now and then. The Draw's cost is then given to RecordDrawCost.
bool ChooseReadAhead(ReadAheadChoice& choice, int64_t fieldBytes, int64_t bandBytes);

// The cost of the Draw ChooseReadAhead chose for; ignored when none is pending.
void RecordDrawCost(ReadAheadChoice& choice, int64_t nanoseconds);

}  // namespace fallpetal
