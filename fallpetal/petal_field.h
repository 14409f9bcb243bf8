// The petal field: three rings of row slots that fall by moving their heads.
#pragma once

#include "petal_state.h"

namespace fallpetal {

// Wrap widths that a PetalCode's 16-bit x and RandomBelow can serve.
inline constexpr int32_t kMaxWrapWidth = 65536;
// The longest ring whose three segments together still fit in 31 bits of bytes, so that the
// size of the ring storage cannot wrap where sizes have 32 bits (the Windows build).
inline constexpr int32_t kMaxRingLength = INT32_MAX / (4 * kLayerCount);

// One tick: 1 when the field advanced, 0 when no ring is held or the field is paused.
int32_t Timer(PetalState& state);
void AdvanceField(PetalState& state);
void SpawnPetal(PetalState& state, PetalCode& slot);
void ClearField(PetalState& state);
void FillField(PetalState& state);
int32_t CountPetals(const PetalState& state);
void AllocateRing(PetalState& state);
int32_t ReleaseRing(PetalState& state);

// Layer k's SlotRing within the ring storage.
inline PetalCode* LayerRing(const PetalState& state, int32_t layer) {
    return state.ring + static_cast<ptrdiff_t>(layer) * state.ringLength;
}

// x mod m in 0..m-1 for any x and m >= 1. Nearly every x the field and the pixel path wrap
// lies within a period of the range (a place moved by a drift or a sway): those are brought
// in by one addition or subtraction, without a division, the rest divided.
inline int64_t WrapInto(int64_t x, int64_t m) {
    int64_t near = x < 0 ? x + m : x;
    near -= near >= m ? m : 0;
    if (near >= 0 && near < m) return near;
    const int64_t r = x % m;
    return r < 0 ? r + m : r;
}

}  // namespace fallpetal
