// The film benchmark cases, shared by the Google Benchmark suite and the Windows timing
// harness so that both time exactly the same work: memcpy of each frame, the ghost pass alone
// with each pass this processor runs, the whole Draw with each of them, and the whole Draw of
// the plug-in binary itself (libagedfilm.so or agedfilm.dll, loaded as a host loads it) on the
// same frame as the Draw with the pass Initialize picks, at every frame size and ghost level,
// with typical grain and flicker.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct FilmCase {
    std::string name;
    std::string baseline;  // the case this one is measured against; empty for a baseline
    double limit;          // the target for name / baseline; 0 for none
    // Builds the case's frames and state and answers one repetition of its work; the
    // answer owns what it needs.
    std::function<std::function<void()>()> prepare;
    std::string alsoAgainst;  // a second case this one is printed against, without a target
    // Bytes one repetition reads and writes (2 x the frame for a pass over it), for its share
    // of the memory stream; 0: not reported so.
    double movedBytes = 0;
    double streamGoal = 0;  // the least share of the stream wanted; 0 for none
};

// The memory stream case's name; the first of FilmCases.
std::string StreamCase();

// The stream over twice the cache, printed beside it; the second of FilmCases.
std::string CachedStreamCase();

// The cases, the two streams first; the plug-in binary's cases only when it could be
// loaded.
std::vector<FilmCase> FilmCases();

// The name of the pass Initialize picks on this processor ("avx2", "sse2" or "scalar").
const char* PickedGhostPassName();

}  // namespace bench
