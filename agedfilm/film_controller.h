// The script's face of the film plug-in: start-up, painting and the "s" command.
#pragma once

#include "film_state.h"

namespace agedfilm {

int32_t Initialize(FilmState& state, const char* argument);
int32_t Timer(FilmState& state);
void Draw(FilmState& state, unsigned char* frameBuffer);
int32_t Message(FilmState& state, const char* command);

}  // namespace agedfilm
