/*
 * Petals fall without being copied: each tick a layer's head moves on by its speed, so a petal
 * left in its slot ends up farther behind the head. Timer leads to AdvanceField, which turns the
 * shared phase and then takes each layer through drift, head and countdown, in that order.
 * AllocateRing must run once the screen size and the picture maxima are known, because it derives
 * the wrap width and ring length that the rest relies on.
 */
#include "petal_field.h"

#include "platform.h"

namespace fallpetal {

namespace {

size_t RingSlots(const PetalState& state) {
    return static_cast<size_t>(kLayerCount) * static_cast<size_t>(state.ringLength);
}

size_t RingBytes(const PetalState& state) {
    return static_cast<size_t>(kLayerCount) * static_cast<size_t>(state.segmentBytes);
}

int32_t ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Moves the head speed slots on and empties every slot it passes.
void MoveHead(PetalLayer& layer, PetalCode* ring, int32_t ringLength) {
    const int32_t old = layer.head;
    layer.head = static_cast<int32_t>(WrapInto(int64_t{old} + layer.speed, ringLength));
    // A move this long passes every slot, so one sweep of the ring replaces a loop of speed steps.
    if (layer.speed >= ringLength) {
        for (int32_t i = 0; i < ringLength; ++i) ring[i] = kEmptySlot;
        return;
    }
    int32_t slot = old;
    // With 10 slots, head 8 and speed 3, this empties slots 9, 0 and 1, and the head is then 1.
    for (int32_t step = 0; step < layer.speed; ++step) {
        if (++slot == ringLength) slot = 0;
        ring[slot] = kEmptySlot;
    }
}

void AdvanceLayer(PetalState& state, PetalLayer& layer, PetalCode* ring) {
    layer.driftX =
        static_cast<int32_t>(WrapInto(int64_t{layer.driftX} - layer.wind, state.wrapWidth));
    MoveHead(layer, ring, state.ringLength);
    // Saturating, so that a very long halt cannot wrap the countdown back to positive.
    if (layer.countdown > INT32_MIN) --layer.countdown;
    // The countdown keeps running during a halt, so once it has run out the first tick after the
    // halt spawns at once. The spawn must follow MoveHead, which empties the new head slot.
    if (layer.countdown <= 0 && !state.halted) {
        layer.countdown = layer.interval;
        SpawnPetal(state, ring[layer.head]);
    }
}

void FillLayer(PetalState& state, const PetalLayer& layer, PetalCode* ring) {
    // The gap that steady falling leaves between petals: interval 4 at speed 2 fills every eighth
    // slot, counted back from the ring's end, just behind head 0.
    const int64_t spacing = int64_t{layer.interval} * layer.speed;
    int64_t counter = spacing;
    for (int32_t slot = state.ringLength - 1; slot >= 0; --slot) {
        if (--counter <= 0) {
            SpawnPetal(state, ring[slot]);
            counter = spacing;
        }
    }
}

}  // namespace

int32_t Timer(PetalState& state) {
    if (state.ring == nullptr || state.paused) return 0;
    AdvanceField(state);
    return 1;
}

void AdvanceField(PetalState& state) {
    state.phase = static_cast<int32_t>(WrapInto(int64_t{state.phase} - state.spin, kAngles));
    for (int32_t k = 0; k < kLayerCount; ++k) {
        AdvanceLayer(state, state.layers[k], LayerRing(state, k));
    }
}

void SpawnPetal(PetalState& state, PetalCode& slot) {
    const uint32_t angle = RandomBelow(state.random, kAngles);
    const uint32_t x = RandomBelow(state.random, static_cast<uint32_t>(state.wrapWidth));
    // The angle is at most 359 and x at most 65535, so the code never equals kEmptySlot.
    slot = angle * 65536u + x;
}

void ClearField(PetalState& state) {
    if (state.ring == nullptr) return;
    const size_t slots = RingSlots(state);
    for (size_t i = 0; i < slots; ++i) state.ring[i] = kEmptySlot;
    for (PetalLayer& layer : state.layers) {
        // Zero makes the next tick spawn, unless halted.
        layer.countdown = 0;
        layer.head = 0;
    }
    state.phase = 0;
}

void FillField(PetalState& state) {
    if (state.ring == nullptr) return;
    ClearField(state);
    for (int32_t k = 0; k < kLayerCount; ++k) {
        FillLayer(state, state.layers[k], LayerRing(state, k));
    }
}

int32_t CountPetals(const PetalState& state) {
    if (state.ring == nullptr) return 0;
    const size_t slots = RingSlots(state);
    int32_t count = 0;
    for (size_t i = 0; i < slots; ++i) count += state.ring[i] != kEmptySlot;
    return count;
}

void AllocateRing(PetalState& state) {
    // This must also come before segmentBytes changes, since the release takes its size from it.
    ReleaseRing(state);  // a ring still held would otherwise be lost
    const int64_t wrapWidth = int64_t{state.screenWidth} + state.maxWidth;
    const int64_t ringLength = int64_t{state.screenHeight} + state.maxHeight;
    state.wrapWidth = ClampToInt32(wrapWidth);
    state.ringLength = ClampToInt32(ringLength);
    // A wrap width that a PetalCode cannot hold, or a ring of no slots or too many to count
    // in bytes, leaves the field inactive, as a failed allocation does.
    const bool fits = wrapWidth >= 1 && wrapWidth <= kMaxWrapWidth && ringLength >= 1 &&
                      ringLength <= kMaxRingLength;
    state.segmentBytes = fits ? 4 * state.ringLength : 0;
    state.ring =
        fits ? static_cast<PetalCode*>(platform::AllocatePages(RingBytes(state))) : nullptr;
    ClearField(state);
}

int32_t ReleaseRing(PetalState& state) {
    if (state.ring == nullptr) return 0;
    const int32_t released = platform::ReleasePages(state.ring, RingBytes(state));
    state.ring = nullptr;
    return released;
}

}  // namespace fallpetal
