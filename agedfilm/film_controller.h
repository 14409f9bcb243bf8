// The script's face of the film plug-in: start-up, the tick, painting and the "s" command.
#pragma once

#include <cstdint>

#include "film_state.h"

namespace agedfilm {

// Reads the every-draw flag from the argument (null or no digits: 0), seeds the generator,
// binds the host services, takes the screen size and builds the edge and tone tables.
// Leaves the settings, the scratches and the frame count as they are. Returns 256.
int32_t Initialize(FilmState& state, const char* argument);

// Counts one tick; returns 1.
int32_t Timer(FilmState& state);

// With the effect on: starts the paint, then the ghost pass, the dust and the scratches, in
// that order. On or off, the ticks are cleared.
void Draw(FilmState& state, unsigned char* frameBuffer);

// The same steps as Draw with the given work: Draw is Paint with PaintWork::whole.
void Paint(FilmState& state, unsigned char* frameBuffer, PaintWork work);

// Every change Draw makes to the state (its random draws, the replay point, the frame count,
// the scratches and their target, the ticks cleared) without touching a pixel or sending a
// speck: Paint with PaintWork::stateOnly. For a page that reaches a late tick by advancing the
// state and painting once.
void DrawStateOnly(FilmState& state);

// "s" with ghost level, grain, flicker, scratch rate, dust rate and dust sprite sets the
// whole look; any other letter is ignored. Returns 0.
int32_t Message(FilmState& state, const char* command);

}  // namespace agedfilm
