// Fuzz target: agedfilm's operations on a fresh state per input, called exactly as the
// exported entry points call them, against the guarded fake host. Beyond what FilmDriver
// checks, it looks into the state after every call: every active scratch drifts by at most
// six columns a frame.
#include "byte_source.h"
#include "call_decoder.h"
#include "failure.h"
#include "film_controller.h"
#include "film_driver.h"
#include "film_state.h"
#include "guarded_host.h"
#include "input_seed.h"

namespace {

using agedfilm::FilmState;
using fuzzing::Fail;

constexpr uint64_t kMaxCallsPerInput = 100;
// The screen bytes an input's Draws give in all: two paints of 640 x 480, 32 of the 64 x 48
// screen. Beyond it the input's paints are skipped: a few dozen screen-sized paints, each
// copied, filled, painted and compared, made one input take as long as a hundred of the
// others, while the paths a paint takes are all reached within the first few.
constexpr uint64_t kDrawnBytesPerInput = 2 * 3 * 640 * 480;

FilmState* current = nullptr;

int32_t FX_CALL InitializeCore(const char* argument) {
    return agedfilm::Initialize(*current, argument);
}
int32_t FX_CALL TimerCore() {
    return agedfilm::Timer(*current);
}
void FX_CALL DrawCore(unsigned char* frameBuffer, const DrawRect*) {
    agedfilm::Draw(*current, frameBuffer);
}
int32_t FX_CALL MessageCore(char* command, int32_t*, char*) {
    return agedfilm::Message(*current, command);
}

constexpr fuzzing::PluginEntries kEntries{InitializeCore, nullptr, TimerCore, DrawCore,
                                          MessageCore};

void CheckScratches(const FilmState& state) {
    for (const agedfilm::Scratch& scratch : state.scratches) {
        if (scratch.age != 0 && (scratch.drift < -6 || scratch.drift > 6)) {
            Fail("scratch drift %d", scratch.drift);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::ResetHost();
    fuzzing::ByteSource in(data, size);
    fuzzing::DecodeHost(in, fuzzing::Host());
    fuzzing::SetInputSeed(in.Bits32());

    FilmState state{};
    current = &state;
    fuzzing::FilmDriver driver(kEntries);
    driver.LimitDrawnBytes(kDrawnBytesPerInput);
    driver.afterCall = [&state] { CheckScratches(state); };
    while (!in.Empty() && driver.calls() < kMaxCallsPerInput) driver.Step(in);
    current = nullptr;
    fuzzing::ResetHost();  // what the input allocated is freed within it
    return 0;
}
