/*
 * Turns the host's calls into changes of one state record. Initialize prepares services and
 * tables, Message sets the look, and Timer counts the ticks by which a paint begins a new frame or
 * repeats the last. Paint runs the passes in a fixed order over one shared random sequence, so
 * reordering them would change the picture.
 */
#include "film_controller.h"

#include <limits>

#include "count_table.h"
#include "dust.h"
#include "film_random.h"
#include "ghost_pass.h"
#include "ghost_pass_select.h"
#include "grain_tables.h"
#include "read_int.h"
#include "scratches.h"

namespace agedfilm {

namespace {

// ghostLevel = v + 1; the largest value stays the largest level instead of wrapping to off.
int32_t GhostLevelFor(int32_t value) {
    // A value of -1 gives level 0, which Paint treats as off; 0 gives level 1.
    return value == std::numeric_limits<int32_t>::max() ? value : value + 1;
}

}  // namespace

int32_t Initialize(FilmState& state, const char* argument) {
    ReadCursor cursor = CursorAt(argument);
    state.everyDraw = ReadInt(cursor);
    SeedFilmRandom(state);
    BindFilmServices(state.services, state.screenWidth, state.screenHeight);
    state.rowStride = static_cast<int32_t>(3u * static_cast<uint32_t>(state.screenWidth));
    // Needs the screen size, so it must follow BindFilmServices.
    BuildEdgeTable(state);
    BuildToneTable(state);
    state.ghostPass = SelectGhostPass();
    return 256;
}

int32_t Timer(FilmState& state) {
    ++state.ticks;
    return 1;
}

void Draw(FilmState& state, unsigned char* frameBuffer) {
    Paint(state, frameBuffer, PaintWork::whole);
}

void Paint(FilmState& state, unsigned char* frameBuffer, PaintWork work) {
    if (state.ghostLevel > 0) {
        const bool whole = work == PaintWork::whole;
        StartPaint(state);
        // The ghost pass reads frameGrain, so the flicker step has to be added first.
        UpdateFrameGrain(state, state.frameCount);
        (whole ? state.ghostPass : GhostPassDrawsOnly)(state, frameBuffer);
        DrawDust(state, work);
        DrawScratches(state, whole ? frameBuffer : nullptr);
    }
    // Cleared only after StartPaint has seen the count; a second paint with no Timer call between
    // them then repeats the frame, unless everyDraw is set.
    state.ticks = 0;
}

void DrawStateOnly(FilmState& state) {
    Paint(state, nullptr, PaintWork::stateOnly);
}

int32_t Message(FilmState& state, const char* command) {
    if (command == nullptr || command[0] != 's') return 0;
    // A command before Initialize finds the services bound and the screen size known.
    if (state.screenWidth == 0) Initialize(state, nullptr);
    ReadCursor cursor = ArgumentCursor(command);
    // All the settings come from one cursor, so the order of these reads is the order of the
    // command's arguments.
    state.ghostLevel = GhostLevelFor(ReadInt(cursor));
    BuildGrain(state, ReadInt(cursor));
    SetFlicker(state, ReadInt(cursor));
    BuildCountTable(state.scratchCounts, ReadInt(cursor));
    BuildCountTable(state.dustCounts, ReadInt(cursor));
    SetDustSprite(state, ReadInt(cursor));
    UpdateScratches(state);
    return 0;
}

}  // namespace agedfilm
