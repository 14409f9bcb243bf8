// The one state record that the plug-in's entry points act on, zero at load.
#pragma once

#include "film_state.h"

namespace agedfilm {

FilmState& TheFilmState();

}  // namespace agedfilm
