/*
 * Turns the script's one-letter commands into changes of the one PetalState that drawing reads.
 * Message picks the action by the first letter and answers 0 whatever happens; results travel
 * through its result and text pointers. Numeric settings are read in sequence from a cursor, added
 * with saturation, and the per-layer ones are then derived for the farther layers from layer 0.
 */
#include "petal_controller.h"

#include "blit_select.h"
#include "petal_field.h"
#include "petal_images.h"
#include "platform.h"
#include "read_int.h"
#include "swing_tables.h"

namespace fallpetal {

namespace {

int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t{a} + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

// value * numerator / 64, to the nearest integer, halves away from zero.
int32_t ScaleBy64ths(int32_t value, int64_t numerator) {
    // Taken in 64 bits, as INT32_MIN has no positive int32_t. Rounding the magnitude keeps both
    // signs alike: 32 x 51 / 64 is 25.5 and gives 26, and -32 gives -26.
    const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    const int64_t scaled = (numerator * magnitude + 32) / 64;
    return static_cast<int32_t>(value < 0 ? -scaled : scaled);
}

int32_t& Field(PetalLayer& layer, LayerSetting setting) {
    switch (setting) {
        case LayerSetting::interval:
            return layer.interval;
        case LayerSetting::speed:
            return layer.speed;
        case LayerSetting::wind:
            break;
    }
    return layer.wind;
}

int32_t AtLeast(int32_t value, int32_t minimum) {
    // A minimum of 0 means no limit at all, so wind may be negative.
    return minimum != 0 && value < minimum ? minimum : value;
}

// The five values of "s" and "t": interval, speed, wind, amplitude, spin. A change of "t" is
// added to layer 0's current value; "s" starts from 0.
void ApplySettings(PetalState& state, ReadCursor& cursor, bool asChanges) {
    PetalLayer& nearest = state.layers[0];
    const auto base = [asChanges](int32_t current) { return asChanges ? current : 0; };
    // Each ReadInt moves the shared cursor on, so these calls must keep the order of the
    // arguments. For "t" with interval 10 and change 5, layer 0 gets 15, and the others are
    // derived anew from that as 12 and 10.
    SetLayerSetting(state, LayerSetting::interval,
                    SaturatingAdd(base(nearest.interval), ReadInt(cursor)), 1);
    SetLayerSetting(state, LayerSetting::speed, SaturatingAdd(base(nearest.speed), ReadInt(cursor)),
                    1);
    SetLayerSetting(state, LayerSetting::wind, SaturatingAdd(base(nearest.wind), ReadInt(cursor)),
                    0);
    SetAmplitude(state, SaturatingAdd(base(state.amplitude), ReadInt(cursor)));
    state.spin = SaturatingAdd(base(state.spin), ReadInt(cursor));
    // Either command also undoes "h".
    state.halted = 0;
}

void LoadPictures(PetalState& state, char* command) {
    // A command of one letter has no arguments at all.
    char* arguments = command[1] != '\0' ? command + 2 : nullptr;
    // Files are tried only when the sprite loader answers false; the ring is allocated after
    // either, whatever the file loader did.
    if (!LoadSpritePetals(state, arguments)) LoadFilePetals(state, arguments);
    AllocateRing(state);
}

void Report(const PetalState& state, int32_t* result, char* text) {
    const PetalLayer& nearest = state.layers[0];
    // Both outputs are optional, and each is filled independently of the other.
    if (text != nullptr) {
        platform::FormatSettingsReport(text, nearest.interval, nearest.speed, nearest.wind,
                                       state.amplitude, state.spin);
    }
    if (result != nullptr) *result = state.paused;
}

}  // namespace

int32_t Initialize(PetalState& state, const char*) {
    BindPetalServices(state.services, state.screenWidth, state.screenHeight);
    state.rowStride = 3 * state.screenWidth;
    // The layers point into this same state, so a copied PetalState would still use the original's
    // tables.
    for (int32_t k = 0; k < kLayerCount; ++k) state.layers[k].swingTable = &state.swingTables[k];
    BuildSwayCurve(state);
    state.blits = SelectBlits();
    return 1;
}

int32_t Finalize(PetalState& state) {
    return ReleasePetals(state);
}

int32_t Message(PetalState& state, char* command, int32_t* result, char* text) {
    // A width of 0 marks a state not yet initialised. This comes before the command is checked, so
    // even an empty command initialises it.
    if (state.screenWidth == 0) Initialize(state, nullptr);
    if (command == nullptr || command[0] == '\0') return 0;
    ReadCursor cursor = ArgumentCursor(command);
    switch (command[0]) {
        case 'i':
            LoadPictures(state, command);
            break;
        case 's':
            ApplySettings(state, cursor, false);
            break;
        case 't':
            ApplySettings(state, cursor, true);
            break;
        case 'g':
            Report(state, result, text);
            break;
        case 'x':
            ReleasePetals(state);
            break;
        case 'e':
            ClearField(state);
            break;
        case 'f':
            FillField(state);
            break;
        case 'n':
            if (result != nullptr) *result = CountPetals(state);
            break;
        case 'h':
            state.halted = 1;
            break;
        case 'p':
            state.paused = 1;
            break;
        case 'r':
            state.paused = 0;
            break;
        default:
            break;
    }
    return 0;
}

void SetLayerSetting(PetalState& state, LayerSetting setting, int32_t value, int32_t minimum) {
    // Limited before scaling, so the farther layers follow the value layer 0 really gets: speed -5
    // with minimum 1 becomes 1 in all three.
    const int32_t nearest = AtLeast(value, minimum);
    Field(state.layers[0], setting) = nearest;
    Field(state.layers[1], setting) = AtLeast(ScaleBy64ths(nearest, 51), minimum);
    Field(state.layers[2], setting) = AtLeast(ScaleBy64ths(nearest, 41), minimum);
}

}  // namespace fallpetal
