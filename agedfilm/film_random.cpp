/*
 * Steps the generator held in randomState and keeps replayPoint, the state StartPaint goes back to
 * when a paint must repeat a frame's draws.
 */
#include "film_random.h"

#include "start_seed.h"

namespace agedfilm {

uint32_t NextRandomState(uint32_t state) {
    const uint32_t q = state / 32783u;
    const uint32_t r = state % 32783u;
    // Both products fit in 32 bits; a negative difference stays in its two's-complement form.
    return 49727u * r - 17078u * q;
}

uint32_t FilmRandom(FilmState& state, uint32_t bound) {
    state.randomState = NextRandomState(state.randomState);
    return bound == 0 ? 0 : state.randomState % bound;
}

uint32_t UsableSeed(uint32_t seed) {
    // State 0 steps to itself. kStateBeforeZero has quotient 49727 and remainder 17078, so both
    // products are equal and their difference is 0.
    return seed == kZeroState || seed == kStateBeforeZero ? kFallbackSeed : seed;
}

void SeedFilmRandom(FilmState& state) {
    state.randomState = UsableSeed(StartSeed());
    state.replayPoint = state.randomState;
}

void StartPaint(FilmState& state) {
    if (state.everyDraw != 0) ++state.ticks;
    if (state.ticks != 0) {
        ++state.frameCount;
        state.replayPoint = state.randomState;
    } else {
        state.randomState = state.replayPoint;
    }
}

}  // namespace agedfilm
