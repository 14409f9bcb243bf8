/*
 * Fills the FilmState tables that the ghost pass reads. BuildGrain and SetFlicker must run before
 * UpdateFrameGrain, which adds one flicker step, picked by the frame count, to each stored offset.
 * Sums are taken in uint32_t so that they wrap instead of overflowing.
 */
#include "grain_tables.h"

#include "film_random.h"

namespace agedfilm {

namespace {

int8_t LowByte(uint32_t value) {
    return static_cast<int8_t>(static_cast<uint8_t>(value));
}

}  // namespace

void BuildToneTable(FilmState& state) {
    for (int32_t index = 0; index < kToneEntries; ++index) {
        const int32_t sum = index + kToneFirstSum;
        // Negative sums become 0 before halving, because integer division truncates towards zero.
        // Sum 510 gives 255, while 511 gives 256 and is capped below.
        const int32_t half = sum < 0 ? 0 : (sum + 1) / 2;
        state.tones[index] = static_cast<uint8_t>(half > 255 ? 255 : half);
    }
}

void BuildGrain(FilmState& state, int32_t strength) {
    const uint32_t g = static_cast<uint32_t>(strength);
    const uint32_t bound = 4u * g + 1u;
    for (int8_t& entry : state.grain) entry = LowByte(FilmRandom(state, bound) - 2u * g);
}

void SetFlicker(FilmState& state, int32_t amplitude) {
    const uint32_t a = static_cast<uint32_t>(amplitude);
    const uint32_t steps[kFlickerSteps] = {0u, a, 2u * a, a, 0u, 0u - a, 0u - 2u * a, 0u - a};
    for (int step = 0; step < kFlickerSteps; ++step) {
        state.flicker[step] = static_cast<int32_t>(steps[step]);
    }
}

void UpdateFrameGrain(FilmState& state, uint32_t frameCount) {
    const uint32_t bias = static_cast<uint32_t>(state.flicker[frameCount % kFlickerSteps]);
    for (int i = 0; i < kGrainEntries; ++i) {
        state.frameGrain[i] = LowByte(static_cast<uint32_t>(state.grain[i]) + bias);
    }
}

}  // namespace agedfilm
