// Fuzz target: fallpetal's operations on a fresh state per input, called exactly as the
// exported entry points call them, against the guarded fake host. Beyond what PetalDriver
// checks, it looks into the state after every operation (petal count, angles, positions),
// after every tick (drift offsets), around every Draw (the field unchanged, nothing changed
// outside the clip band) and after Finalize (everything given back).
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "byte_source.h"
#include "call_decoder.h"
#include "failure.h"
#include "guarded_host.h"
#include "input_seed.h"
#include "mt19937.h"
#include "petal_controller.h"
#include "petal_drawing.h"
#include "petal_driver.h"
#include "petal_field.h"
#include "petal_state.h"
#include "stack_seed.h"

namespace {

using fallpetal::PetalState;
using fuzzing::Fail;

constexpr uint64_t kMaxCallsPerInput = 100;
// The screen bytes an input's Draws give in all: two paints of 640 x 480, 32 of the 64 x 48
// screen. Beyond it the input's paints are skipped: a few dozen screen-sized paints, each
// copied, filled, painted and compared, made one input take as long as a hundred of the
// others, while the paths a paint takes are all reached within the first few.
constexpr uint64_t kDrawnBytesPerInput = 2 * 3 * 640 * 480;

PetalState* current = nullptr;
// Set by every call that may change the field (all but Draw, whose field is compared whole
// with what it was), so that the field is checked again only after such a call.
bool fieldChanged = false;

int64_t SlotsHeld(const PetalState& state) {
    return state.ring ? int64_t{fallpetal::kLayerCount} * state.ringLength : 0;
}

int32_t FX_CALL InitializeCore(const char* argument) {
    fieldChanged = true;
    return fallpetal::Initialize(*current, argument);
}
// Finalize answers non-zero exactly when it gave back a ring.
int32_t FX_CALL FinalizeCore() {
    fieldChanged = true;
    const bool held = current->ring != nullptr;
    const int32_t released = fallpetal::Finalize(*current);
    if (held != (released != 0))
        Fail("Finalize answered %d with a ring %s", released, held ? "held" : "not held");
    return released;
}
// A tick reduces every drift offset into 0..wrapWidth-1, whatever the wind. (Between a load
// that narrows the wrap width and the next tick an offset may lie beyond it; the drawing
// reduces the position in full, so that shows nowhere.)
void CheckDrift(const PetalState& state) {
    for (const fallpetal::PetalLayer& layer : state.layers) {
        if (layer.driftX < 0 || layer.driftX >= state.wrapWidth) {
            Fail("driftX %d after a tick with wrapWidth %d", layer.driftX, state.wrapWidth);
        }
    }
}

int32_t FX_CALL TimerCore() {
    fieldChanged = true;
    const int32_t advanced = fallpetal::Timer(*current);
    if (advanced == 1) CheckDrift(*current);
    return advanced;
}
// What Draw reads and must leave as it was: the rings, the layers and the phase. Kept in one
// buffer reused by every Draw, and compared in place, so that the check allocates nothing.
struct FieldSnapshot {
    std::vector<fallpetal::PetalCode> slots;
    std::vector<unsigned char> layers;
    int32_t phase = 0;
};

void TakeSnapshot(const PetalState& state, FieldSnapshot& snapshot) {
    const auto* layers = reinterpret_cast<const unsigned char*>(state.layers);
    snapshot.slots.assign(state.ring, state.ring + SlotsHeld(state));
    snapshot.layers.assign(layers, layers + sizeof state.layers);
    snapshot.phase = state.phase;
}

bool MatchesSnapshot(const PetalState& state, const FieldSnapshot& snapshot) {
    const size_t slots = static_cast<size_t>(SlotsHeld(state));
    return slots == snapshot.slots.size() && state.phase == snapshot.phase &&
           (slots == 0 || std::memcmp(state.ring, snapshot.slots.data(),
                                      slots * sizeof(fallpetal::PetalCode)) == 0) &&
           std::memcmp(state.layers, snapshot.layers.data(), sizeof state.layers) == 0;
}

void FX_CALL DrawCore(unsigned char* frameBuffer, const DrawRect* rect) {
    static FieldSnapshot before;
    TakeSnapshot(*current, before);
    fallpetal::Draw(*current, frameBuffer, rect);
    if (!MatchesSnapshot(*current, before)) Fail("Draw changed the petal field");
}
int32_t FX_CALL MessageCore(char* command, int32_t* result, char* text) {
    fieldChanged = true;
    return fallpetal::Message(*current, command, result, text);
}

constexpr fuzzing::PluginEntries kEntries{InitializeCore, FinalizeCore, TimerCore, DrawCore,
                                          MessageCore};

void CheckField(const PetalState& state) {
    const int32_t count = fallpetal::CountPetals(state);
    if (count < 0 || count > SlotsHeld(state)) {
        Fail("CountPetals %d with %lld slots held", count,
             static_cast<long long>(SlotsHeld(state)));
    }
    if (state.phase < 0 || state.phase > 359) Fail("phase %d", state.phase);
    if (!state.ring) return;
    for (int64_t i = 0; i < SlotsHeld(state); ++i) {
        const fallpetal::PetalCode code = state.ring[i];
        if (code == fallpetal::kEmptySlot) continue;
        const uint32_t angle = code >> 16;
        const uint32_t x = code & 0xFFFF;
        if (angle > 359 || x >= static_cast<uint32_t>(state.wrapWidth)) {
            Fail("petal angle %u x %u with wrapWidth %d", angle, x, state.wrapWidth);
        }
    }
}

struct Span {
    int64_t first;
    int64_t end;  // one past the last
};

Span Intersect(Span span, int64_t limit) {
    span.first = std::max<int64_t>(span.first, 0);
    span.end = std::min<int64_t>(span.end, limit);
    return span.end > span.first ? span : Span{0, 0};
}

// The band as the pixel path derives it from the DrawRect, computed here from its definition
// in 64 bits, then cut to the screen: columns, then rows counted from the top.
std::pair<Span, Span> ExpectedBand(const PetalState& state, const DrawRect& rect) {
    const int64_t w = state.screenWidth;
    const int64_t h = state.screenHeight;
    int64_t l = std::max<int64_t>(rect.left, 0);
    int64_t r = std::min<int64_t>(rect.right, w);
    if (l > w - state.maxWidth) l = w - state.maxWidth;
    if (r < state.maxWidth) r = state.maxWidth;
    int64_t t = std::max<int64_t>(rect.top, 0);
    int64_t b = std::min<int64_t>(rect.bottom, h);
    if (t > h - state.maxHeight) t = h - state.maxHeight;
    if (b < state.maxHeight) b = state.maxHeight;
    return {Intersect({l, r}, w), Intersect({t, b}, h)};
}

bool SameBytes(const fuzzing::Painting& painting, size_t from, size_t to) {
    return to <= from ||
           std::memcmp(painting.before.data() + from, painting.after.data() + from, to - from) == 0;
}

void CheckOutsideBandUnchanged(const PetalState& state, const fuzzing::Painting& painting) {
    const bool pixelPath = state.drawPath == &fallpetal::PixelPath && state.ring != nullptr;
    if (!pixelPath) {
        if (painting.after != painting.before) Fail("Draw changed pixels without the pixel path");
        return;
    }
    const auto [columns, rows] = ExpectedBand(state, painting.rect);
    const size_t stride = 3 * static_cast<size_t>(state.screenWidth);
    for (int64_t y = 0; y < state.screenHeight; ++y) {
        const size_t row = stride * static_cast<size_t>(state.screenHeight - 1 - y);
        const bool inBand = y >= rows.first && y < rows.end;
        const size_t left = inBand ? row + 3 * static_cast<size_t>(columns.first) : row + stride;
        const size_t right = inBand ? row + 3 * static_cast<size_t>(columns.end) : row + stride;
        if (!SameBytes(painting, row, left) || !SameBytes(painting, right, row + stride)) {
            Fail("Draw with rect %d,%d,%d,%d changed row %lld outside the band", painting.rect.left,
                 painting.rect.top, painting.rect.right, painting.rect.bottom,
                 static_cast<long long>(y));
        }
    }
}

// The image store holds the PackedPictures too: none may outlive it.
void CheckReleased(const PetalState& state) {
    if (state.ring || state.imageStore) Fail("Finalize left the ring or the image store held");
    for (const fallpetal::PackedPicture& packed : state.packed) {
        if (packed.colour || packed.visible) Fail("Finalize left a packed picture behind");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::ResetHost();
    fuzzing::ByteSource in(data, size);
    fuzzing::DecodeHost(in, fuzzing::Host());
    fuzzing::SetInputSeed(in.Bits32());

    PetalState state{};
    current = &state;
    fieldChanged = false;
    fallpetal::Seed(state.random, StackPositionSeed());  // as the load notification does
    fuzzing::PetalDriver driver(kEntries);
    driver.LimitDrawnBytes(kDrawnBytesPerInput);
    driver.afterDraw = [&state](const fuzzing::Painting& painting) {
        CheckOutsideBandUnchanged(state, painting);
    };
    while (!in.Empty() && driver.calls() < kMaxCallsPerInput) {
        driver.Step(in);
        if (fieldChanged) CheckField(state);
        fieldChanged = false;
    }
    driver.Finish();
    CheckReleased(state);
    current = nullptr;
    fuzzing::ResetHost();  // what the input allocated is freed within it
    return 0;
}
